#pragma once
// The Windows platform: a window of the system's own (borderless over the whole
// screen, or an ordinary one the player sizes) with its key messages, game
// controllers, the multimedia clock, display modes and cursor, sounds and music
// commands, all through the Windows API. No Windows header leaks from here, so
// the game's headers never meet the system's macros.
#include <functional>
#include <memory>
#include <string>

#include "backends/win32/xinput_polling.h"
#include "platform/platform.h"

namespace daxo {

class Win32Platform : public Platform {
 public:
  struct Options {
    // The named mutex that tells a second copy that one runs.
    std::string instance_name = "Local\\DAXO-single-instance";
    // Where failures are told (a failing music command, a run-time error).
    // Left empty: standard error and the debugger's output.
    std::function<void(const std::string&)> report;
    // A run-time error also shows a message box when standard error goes nowhere,
    // as for a player who started the game by double-clicking it.
    bool error_box = true;
    // Where the pads' state is read. Left empty: XInput, when the system has it.
    win32::XInputRead read_pad;
  };

  Win32Platform();
  explicit Win32Platform(Options options);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  uint32_t Milliseconds() override;
  void CreateMainWindow(const Image& icon, Surface& pic) override;
  void ShowWindow() override;
  void UnloadWindow() override;
  void ProcessMessages(WindowEvents& events) override;
  void WaitMessage(uint32_t timeout_ms) override;
  [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
  bool AnotherInstanceRunning() override;
  std::string ProgramFolder() override;
  void ReportError(const std::string& message) override;
  int32_t ScreenCaps(int index) override;
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override;
  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override;
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  void StopSound() override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override;
  void SetKeyMap(const KeyMap& map) override;
  void SetOverlay(StageOverlay* overlay) override;

  // Full screen or an ordinary window; Alt+Enter switches between them and tells
  // `remember` each time. A window keeps the desktop's display mode: the game's mode
  // changes are answered but wait for full screen.
  void SetWindowed(bool windowed, std::function<void(bool windowed)> remember = nullptr);
  bool windowed() const;

  // What the window's title says beside the game's name; empty: the name alone.
  void SetStatus(const std::string& status);

  // The window's handle (an HWND), null before CreateMainWindow and after unloading.
  void* window_handle() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace daxo
