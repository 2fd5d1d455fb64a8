#pragma once
// A run's recording, trace and played script, around the real platform: the key
// events that reach the game are written as a key script, the game state after every
// pass as the replay runner prints it, and a script can stand in for the keyboard.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/line_file.h"
#include "app/options.h"
#include "platform/platform.h"
#include "record/script.h"
#include "record/script_player.h"
#include "record/trace.h"

namespace daxo {
struct Game;
}

namespace daxo::app {

// A file named on the command line that cannot be used: exit status 2, one line.
struct SessionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The files a run reads and writes beyond the game's own. They are opened before any
// window, so that a mistake ends the program and nothing else happens.
struct SessionFiles {
  std::unique_ptr<LineFile> recording;
  std::unique_ptr<LineFile> trace;
  std::optional<Script> play;
  bool exit_at_end = false;
  std::vector<std::string> warnings;  // to tell the player, the program going on
};

// Throws SessionError.
SessionFiles OpenSessionFiles(const Options& options);

class Session : public Platform {
 public:
  // `describe` gives the lines that say what display and sound the run has, asked
  // once the window is up and the first pass has run.
  Session(Platform& system, SessionFiles files, std::function<std::vector<std::string>()> describe = {});

  // Looks on after every pass of `game`, after whatever already does.
  void Attach(Game& game);
  // After the run: the trace's last line, when Escape or a close request ended it.
  void Finish(int status);

  uint32_t Milliseconds() override { return sys_.Milliseconds(); }
  void CreateMainWindow(const Image& icon, Surface& pic) override { sys_.CreateMainWindow(icon, pic); }
  void ShowWindow() override { sys_.ShowWindow(); }
  void UnloadWindow() override { sys_.UnloadWindow(); }
  void ProcessMessages(WindowEvents& events) override;
  void WaitMessage(uint32_t timeout_ms) override { sys_.WaitMessage(timeout_ms); }
  [[noreturn]] void EndProcess(int status) override {
    sys_.EndProcess(status);
    throw ProcessExit{status};  // not reached: the platform ends the process
  }
  bool AnotherInstanceRunning() override { return sys_.AnotherInstanceRunning(); }
  std::string ProgramFolder() override { return sys_.ProgramFolder(); }
  void ReportError(const std::string& message) override { sys_.ReportError(message); }
  int32_t ScreenCaps(int index) override { return sys_.ScreenCaps(index); }
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override {
    return sys_.EnumDisplayMode(mode_number, record);
  }
  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override;
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override { return sys_.Rnd(); }

 private:
  class Tap;
  void AfterPass(Game& game);
  // An event on its way to the game: written down, and noted if it ends the run.
  void Note(const WindowEvent& e);
  void Record(const std::string& line);
  void Trace(const std::string& line);

  Platform& sys_;
  SessionFiles files_;
  std::function<std::vector<std::string>()> describe_;
  int pass_ = 0;  // passes run so far
  DeviceCalls calls_;
  std::optional<WindowEvent> ending_;  // the Escape or close request that ends the run
  std::optional<ScriptPlayer> player_;  // while a script stands in for the keyboard
  std::set<std::string> missing_;  // music files already noted as missing
  bool told_ = false, told_trace_ = false;  // a failed write already reported
};

}  // namespace daxo::app
