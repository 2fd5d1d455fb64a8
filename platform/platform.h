#pragma once
// The one interface through which the game reaches the system: clock, window and
// messages, display modes and cursor, sounds and music commands, single-instance
// check, program folder, end of process, random source. Four platforms implement it,
// one in each of backends/sdl (Linux), backends/win32, backends/web (the browser) and
// backends/virtual (the replay runner and the tests); backends/common is what they
// share and backends/udp online play's link, neither a platform. Besides them, the
// layers put between the game and its platform pass calls on (platform_relay.h), and
// the rules hash runs the game on a device-less one of its own (net/rules_hash.cpp).
// The game code knows nothing else of the system.
#include <cstdint>
#include <string>

#include "platform/key_map.h"
#include "platform/stage_overlay.h"
#include "stage/image.h"

namespace daxo {

class Surface;

// Thrown to end the process from wherever the game stands (inside the frame wait,
// for Escape). Caught only at the top of the program.
struct ProcessExit {
  int status;
};

// Receives the window's events while messages are processed.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void KeyDown(int16_t key_code, int16_t shift) = 0;  // also for each automatic repeat
  virtual void KeyUp(int16_t key_code, int16_t shift) = 0;
  virtual void CloseRequested() = 0;  // the system asks the window to close
};

// One window event as a value: what a key script holds and a recording keeps.
struct WindowEvent {
  enum class Kind { kKeyDown, kKeyUp, kClose } kind = Kind::kKeyDown;
  int16_t key = 0;  // for a key event
  bool operator==(const WindowEvent&) const = default;
};

inline void Deliver(const WindowEvent& e, WindowEvents& events) {
  switch (e.kind) {
    case WindowEvent::Kind::kKeyDown: events.KeyDown(e.key, 0); break;
    case WindowEvent::Kind::kKeyUp: events.KeyUp(e.key, 0); break;
    case WindowEvent::Kind::kClose: events.CloseRequested(); break;
  }
}

// The display-settings record the mode enumeration fills and the mode change takes
// back whole. `mode_id` is the backend's own handle for the mode.
struct DisplaySettings {
  uint32_t dmFields = 0;
  uint32_t dmBitsPerPel = 0;
  uint32_t dmPelsWidth = 0;
  uint32_t dmPelsHeight = 0;
  uint32_t dmDisplayFrequency = 0;
  int32_t mode_id = 0;
};

// Screen capability indexes, as the system numbers them.
constexpr int kHorzRes = 8;
constexpr int kVertRes = 10;
constexpr int kBitsPixel = 12;

class Platform {
 public:
  virtual ~Platform() = default;

  // Milliseconds since the system started; wraps at 2^32.
  virtual uint32_t Milliseconds() = 0;

  // Window. The window exists from CreateMainWindow on; it appears on ShowWindow.
  virtual void CreateMainWindow(const Image& icon, Surface& pic) = 0;
  virtual void ShowWindow() = 0;
  virtual void UnloadWindow() = 0;
  // Delivers every waiting event to `events`, then brings the screen up to date
  // from the surface if it changed or the window was exposed.
  virtual void ProcessMessages(WindowEvents& events) = 0;
  // Sleeps until an event may be waiting or `timeout_ms` has passed.
  virtual void WaitMessage(uint32_t timeout_ms) = 0;
  // As WaitMessage, and ends also when `handle` (a DatagramLink's ArrivalHandle) has
  // something to read. False at once, without waiting, where the wait cannot watch it.
  virtual bool WaitMessageOr(uint32_t timeout_ms, intptr_t handle) {
    (void)timeout_ms;
    (void)handle;
    return false;
  }

  // Lays `overlay` over the stage from the next time the screen is brought up to
  // date (null: none); it must outlive its use. A platform that shows no screen draws
  // none: the game's own surface never holds it.
  virtual void SetOverlay(StageOverlay* overlay) { (void)overlay; }
  // The keyboard's layout, from the next key on; a platform without a keyboard of its
  // own (a script plays) has none to apply it to.
  virtual void SetKeyMap(const KeyMap& map) { (void)map; }

  // Process.
  [[noreturn]] virtual void EndProcess(int status) = 0;
  virtual bool AnotherInstanceRunning() = 0;
  virtual std::string ProgramFolder() = 0;  // without a trailing separator
  virtual void ReportError(const std::string& message) = 0;

  // Display modes and cursor.
  virtual int32_t ScreenCaps(int index) = 0;
  virtual int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) = 0;  // 1 = found
  virtual int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) = 0;
  virtual int32_t ShowMouseCursor(bool show) = 0;  // returns the new display count

  // Plays an effect file from the program's folder. `name` begins with a
  // backslash ("\DAXO.WAV"); the backend joins it to the folder the system's way.
  virtual bool PlaySoundFile(const std::string& name, uint32_t flags) = 0;
  // Silences the effect that plays, if one does. The game never asks it; online play
  // does, for an effect that a corrected past no longer has.
  virtual void StopSound() {}
  // A music command; 0 = success. `answer` (may be null) receives the reply.
  virtual uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) = 0;
  // A music command whose failure the platform reports itself.
  virtual bool ExecuteMusicCommand(const std::string& command) = 0;

  // A uniform value in [0, 1) from a fixed-seed source.
  virtual double Rnd() = 0;
};

}  // namespace daxo
