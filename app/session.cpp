/*
 * A RunLayer that writes a run's recording and trace. Its own watcher goes in before the layer's,
 * so a pass is written before the layer counts it; Write therefore uses passes() + 1. Each event
 * is recorded through Seen before the game receives it. The overridden Platform calls note
 * display, sound and music work in calls_, which each pass's trace line takes and empties.
 * RecordingHeader gives the comment lines a recording opens with.
 */
#include "app/session.h"

#include <cstdio>
#include <ctime>

#include "core/frame_loop.h"

#ifndef DAXO_VERSION
#error "DAXO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace daxo::app {
namespace {

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "an unknown time";
  // When gmtime fails, the text stays "an unknown time". Otherwise the UTC stamp, about 23
  // characters, fits in 32.
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  return text;
}

// The computer's keys are in the recording like a person's; this says whose they are.
std::string ComputerNote(const opponent::ComputerOptions& computer) {
  // A run with no computer side gets no note.
  if (!computer.any()) return "";
  std::string note = "# The computer played " + opponent::DescribeSides(computer) + " with seed " +
                     std::to_string(computer.seed) + " (daxo --cpu " + opponent::DescribeSides(computer) + " --seed " +
                     std::to_string(computer.seed) + ")\n";
  // The adaptive note is added when either side plays adaptive.
  if (computer.side[0] == opponent::Level::kAdaptive || computer.side[1] == opponent::Level::kAdaptive)
    note +=
        "# Adaptive starts at skill 0.50 (easy 0, normal 0.5, hard 1) and moves after each match: down after a "
        "win, up after a loss; each match's skill is noted where it starts\n";
  return note;
}

// Online, both fighters' keys are written, each pass once both sides' are known.
std::string OnlineNote(const OnlineOptions& online) {
  if (!online.any()) return "";
  const bool host = online.role == OnlineOptions::Role::kHost;
  return std::string("# An online match: this side ") +
         (host ? "hosted and played player 1" : "joined and played player 2") +
         "; both fighters' keys are written as both sides confirmed them\n";
}

// This runs in the base initializer, before files_ is moved in. The script is taken out of `files`
// first, and files_ gets the rest.
RunInputs InputsOf(SessionFiles& files) {
  RunInputs options;
  options.script = std::move(files.play);
  options.exit_at_end = files.exit_at_end;
  options.computer = files.computer;
  return options;
}

}  // namespace

std::string RecordingHeader(const opponent::ComputerOptions& computer, const OnlineOptions& online) {
  // DAXO_VERSION must be a string literal to join the literals beside it.
  return "# DAXO " DAXO_VERSION ", a recording made " + Now() + "\n" +
         "# Watch it with: daxo --play FILE; replay it with: daxo-replay FILE\n" + ComputerNote(computer) +
         OnlineNote(online);
}

Session::Session(Platform& system, SessionFiles files, std::function<std::vector<std::string>()> describe)
    : RunLayer(system, InputsOf(files)), files_(std::move(files)), describe_(std::move(describe)) {}

void Session::Attach(Game& game) {
  game.AfterEachPass([this, &game](Mode) { Write(game); });
  RunLayer::Attach(game);
}

void Session::Write(Game& game) {
  // The calls are cleared even when nothing is written, so they do not pile up from pass to pass.
  if (!write_each_pass_) {
    calls_ = {};
    return;
  }
  const int pass = passes() + 1;  // counted by the layer after this
  // The display and sound description is written once, on the first pass, and only to a recording.
  if (pass == 1 && files_.recording && describe_) {
    for (const std::string& line : describe_()) Record("# " + line + "\n");
  }
  // Adaptive's skill moves between matches; the recording says where each begins.
  const bool in_match = game.state.MODE == Mode::kGame;
  // Fires only on the pass where MODE turns to kGame. Skill gives nothing for a side that is not
  // adaptive.
  if (in_match && !in_match_ && files_.recording && computer()) {
    for (int p = 1; p <= 2; ++p) {
      const std::optional<double> skill = computer()->Skill(p);
      if (!skill) continue;
      char line[96];
      // The line is about 60 characters, well inside 96.
      std::snprintf(line, sizeof line, "# adaptive plays player %d at skill %.2f from pass %d\n", p, *skill, pass + 1);
      Record(line);
    }
  }
  in_match_ = in_match;
  if (files_.trace) Trace(PassLine(pass, game.state, calls_));
  calls_ = {};
}

void Session::Finish(int status) {
  // An end line is written only for status 0 with a noted Escape or close, and only to a trace.
  if (status != 0 || !ending() || !files_.trace) return;
  Trace(EndLine(ending()->kind == WindowEvent::Kind::kClose, passes(), calls_));
}

void Session::Seen(const WindowEvent& e) {
  // Written before the game sees it: Escape ends the program on its way in.
  if (files_.recording) Record(ScriptLine(passes(), e));
}

void Session::Record(const std::string& line) {
  // After the first failed Write the message is shown once. Later lines are still handed to Write,
  // and any failures are not reported.
  if (files_.recording->Write(line) || told_) return;
  told_ = true;
  std::fprintf(stderr, "daxo: the recording %s stops here: %s\n", files_.recording->path().c_str(),
               files_.recording->error().c_str());
}

void Session::Trace(const std::string& line) {
  if (files_.trace->Write(line) || told_trace_) return;
  told_trace_ = true;
  std::fprintf(stderr, "daxo: the trace %s stops here: %s\n", files_.trace->path().c_str(),
               files_.trace->error().c_str());
}

int32_t Session::ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) {
  // Noted as "change WIDTHxHEIGHTxBITS", e.g. "change 640x480x8".
  if (files_.trace)
    calls_.display.push_back("change " + std::to_string(record.dmPelsWidth) + "x" +
                             std::to_string(record.dmPelsHeight) + "x" + std::to_string(record.dmBitsPerPel));
  return sys_.ChangeDisplayMode(record, flags);
}

int32_t Session::ShowMouseCursor(bool show) {
  if (files_.trace) calls_.display.push_back(show ? "cursor show" : "cursor hide");
  return sys_.ShowMouseCursor(show);
}

bool Session::PlaySoundFile(const std::string& name, uint32_t flags) {
  if (files_.trace) calls_.wav.push_back(name);
  return sys_.PlaySoundFile(name, flags);
}

uint32_t Session::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  if (files_.trace) calls_.mci.push_back(command);
  const uint32_t result = sys_.SendMusicCommand(command, answer, answer_size);
  // A piece that cannot be opened leaves the music off in the game's state, where
  // the replay runner finds every file: say how to make it do the same.
  if (result != 0 && files_.recording && command.rfind("open ", 0) == 0) {
    // The name starts after "open " and any further spaces and runs to the next space. "open
    // music.mid alias m" gives "music.mid".
    const size_t start = command.find_first_not_of(' ', 5);
    const std::string name = start == std::string::npos ? "" : command.substr(start, command.find(' ', start) - start);
    // insert's `second` is false for a name already noted, so each missing piece gets one line.
    if (missing_.insert(name).second)
      Record("# " + name + " could not be opened here; replay with --missing " + name + "\n");
  }
  return result;
}

bool Session::ExecuteMusicCommand(const std::string& command) {
  if (files_.trace) calls_.mci.push_back(command);
  return sys_.ExecuteMusicCommand(command);
}

}  // namespace daxo::app
