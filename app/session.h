#pragma once
// A run's recording, trace and played script, around the real platform: the key
// events that reach the game are written as a key script, the game state after every
// pass as the replay runner prints it, and a script can stand in for the keyboard.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/line_sink.h"
#include "app/network.h"
#include "app/options.h"
#include "app/run_game.h"
#include "app/run_layer.h"
#include "record/script.h"
#include "record/trace.h"

namespace daxo::app {

// The files a run reads and writes beyond the game's own. They are opened before any
// window, so that a mistake ends the program and nothing else happens.
struct SessionFiles {
  std::unique_ptr<LineSink> recording;
  std::unique_ptr<LineSink> trace;
  std::optional<Script> play;
  bool exit_at_end = false;
  opponent::ComputerOptions computer;  // its seed chosen: from the clock unless given
  std::optional<OnlinePlan> online;  // the link opened for an online match
  std::vector<std::string> warnings;  // to tell the player, the program going on
};

// A recording's first lines: the version and the time, whose keys the computer
// pressed, and which side of an online match this was.
std::string RecordingHeader(const opponent::ComputerOptions& computer, const OnlineOptions& online);

// A run's recording and trace, over the playing of a script (see RunLayer).
class Session : public RunLayer {
 public:
  // `describe` gives the lines that say what display and sound the run has, asked
  // once the window is up and the first pass has run.
  Session(Platform& system, SessionFiles files, std::function<std::vector<std::string>()> describe = {});

  // Writes each pass, before the rest of the layer looks at it.
  void Attach(Game& game) override;
  // After the run: the trace's last line, when Escape or a close request ended it.
  void Finish(int status) override;

  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override;
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;

 protected:
  void Seen(const WindowEvent& e) override;
  // A line for the recording or the trace, when the run writes one.
  void Record(const std::string& line);
  void Trace(const std::string& line);
  bool recording() const { return files_.recording != nullptr; }
  const SessionFiles& files() const { return files_; }
  bool tracing() const { return files_.trace != nullptr; }
  // While false, passes are written by someone else (online play, once both sides'
  // keys are known) and the device calls noted for them are not for this trace.
  void WriteEachPass(bool write) {
    write_each_pass_ = write;
    calls_ = {};
  }

 private:
  void Write(Game& game);
  SessionFiles files_;
  std::function<std::vector<std::string>()> describe_;
  DeviceCalls calls_;
  std::set<std::string> missing_;  // music files already noted as missing
  bool in_match_ = false;  // the last pass left a match running
  bool write_each_pass_ = true;
  bool told_ = false, told_trace_ = false;  // a failed write already reported
};

}  // namespace daxo::app
