#pragma once
// What the Windows platform's pieces share: the platform's state and the events the
// window procedure queues. Private to the platform's own files, as it brings the
// system's headers; include it after the game's other headers, whose names the
// system's macros (SRCCOPY and the like) would otherwise rewrite.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/alt_enter.h"
#include "backends/common/failure_log.h"
#include "backends/common/overlay_cache.h"
#include "backends/common/pads.h"
#include "backends/win32/held_keys.h"
#include "backends/win32/win32_platform.h"
#include "backends/win32/xinput_pads.h"
#include "backends/win32/xinput_polling.h"
#include "platform/random_source.h"
#include "stage/scaler.h"
#include "stage/surface.h"

#include "backends/win32/windows_api.h"
// The rest need windows.h first.
#include <mmsystem.h>

namespace daxo {
namespace win32 {

// The window's title, also the title of the error box.
inline constexpr char kTitle[] = "DAXO";

struct QueuedEvent {
  enum class Kind { kDown, kUp, kClose, kSwitchDisplay, kReleasePads } kind;
  int16_t key = 0;
  int16_t shift = 0;
};

// Hooks that hand the desktop its mode back when the program ends by a crash or
// std::terminate; set while any platform lives.
void AddRestoreHooks();
void RemoveRestoreHooks();

}  // namespace win32

struct Win32Platform::State {
  explicit State(Options o) : options(std::move(o)) {}

  // win32_platform.cpp
  void Report(const std::string& message) const;
  const std::string& Folder();

  // win32_window.cpp: the window, its messages and the queue of events.
  void Queue(win32::QueuedEvent e) noexcept;
  void Deliver(WindowEvents& to);
  static void DeliverPads(const std::vector<KeyChange>& changes, WindowEvents& to);
  void PollPads(WindowEvents& to);
  RECT WindowedRect() const;
  void Place();
  void FitToScreen();
  void SwitchDisplay();
  static int16_t CurrentShift();
  void ReleaseHeldKeys() noexcept;
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  // win32_present.cpp: the stage drawn into the window.
  StageRect Fit() const;
  void Present(HDC dc);
  void Paint() noexcept;

  // win32_display.cpp: display modes.
  LONG ApplyMode(DEVMODEA& dm, uint32_t flags);
  void RestoreDesktop();

  Options options;
  FixedSeedRandom random;
  HANDLE mutex = nullptr;
  bool instance_checked = false, another_instance = false;
  HWND window = nullptr;
  HICON icon = nullptr;
  Surface* pic = nullptr;
  std::deque<win32::QueuedEvent> events;
  win32::HeldKeys held;  // from the key messages, to let go on a focus loss
  Pads pads;  // who holds which key: the keyboard and the game controllers
  win32::XInputPolling polling;
  std::unique_ptr<win32::XInputLibrary> xinput;
  AltEnter alt_enter;
  MappedKeyboard keyboard;  // the player's layout, before anything else sees a key
  bool windowed = false;
  std::function<void(bool)> remember;
  bool have_game_mode = false;  // the mode the game last asked for, kept for full screen
  DEVMODEA game_mode{};
  uint32_t game_mode_flags = 0;
  StageScaler scaler;
  std::vector<uint32_t> scaled;  // the enlarged frame, with the overlay on it
  OverlayCache overlay;
  std::map<int32_t, DEVMODEA> modes;  // each enumerated mode's whole record, by mode number
  bool have_desktop = false;
  DEVMODEA desktop{};  // the mode before the first change
  FailureLog failures;
  std::string folder;
  bool timer_period = false;
};

}  // namespace daxo
