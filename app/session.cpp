#include "app/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "app/online_session.h"
#include "core/frame_loop.h"

#ifndef DAXO_VERSION
#error "DAXO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace daxo::app {
namespace {

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "an unknown time";
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  return text;
}

// The computer's keys are in the recording like a person's; this says whose they are.
std::string ComputerNote(const opponent::ComputerOptions& computer) {
  if (!computer.any()) return "";
  return "# The computer played " + opponent::DescribeSides(computer) + " with seed " + std::to_string(computer.seed) +
         " (daxo --cpu " + opponent::DescribeSides(computer) + " --seed " + std::to_string(computer.seed) + ")\n";
}

}  // namespace

namespace {

// The link for an online match, before any window: a port in use or a host that
// cannot be found ends the program with one line, as a file that cannot be used does.
OnlinePlan OpenLink(const OnlineOptions& online, const Network& network) {
  if (!network.available()) throw SessionError("this program cannot play online");
  OnlinePlan plan;
  plan.delay = online.delay;
  std::string error;
  if (online.role == OnlineOptions::Role::kHost) {
    plan.host = true;
    plan.port = online.port;
    plan.link = network.open(online.port, error);
    if (!plan.link) throw SessionError("--host: " + error);
    std::string addresses;
    if (network.local_addresses)
      for (const std::string& a : network.local_addresses()) addresses += (addresses.empty() ? "" : ", ") + a;
    const std::string port = std::to_string(online.port);
    std::printf("daxo: waiting for a player on UDP port %s. Your friend starts: daxo --join ADDRESS:%s\n", port.c_str(),
                port.c_str());
    std::printf("daxo: this computer's addresses: %s\n", addresses.empty() ? "none found" : addresses.c_str());
    std::printf("daxo: over the internet, ADDRESS is your router's, with UDP port %s forwarded to this computer\n",
                port.c_str());
    std::fflush(stdout);
  } else {
    plan.host = false;
    const std::optional<PeerAddress> host = network.resolve(online.join, 7777, error);
    if (!host) throw SessionError("--join: " + error);
    plan.to_host = *host;
    plan.link = network.open(0, error);
    if (!plan.link) throw SessionError("--join: " + error);
  }
  return plan;
}

// Online, both fighters' keys are written, each pass once both sides' are known.
std::string OnlineNote(const OnlineOptions& online) {
  if (!online.any()) return "";
  const bool host = online.role == OnlineOptions::Role::kHost;
  return std::string("# An online match: this side ") +
         (host ? "hosted and played player 1" : "joined and played player 2") +
         "; both fighters' keys are written as both sides confirmed them\n";
}

}  // namespace

SessionFiles OpenSessionFiles(const Options& options, const Network& network) {
  SessionFiles files;
  files.computer = options.computer;
  if (files.computer.any() && !options.seed_given)
    files.computer.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (!options.play.empty()) {
    std::string error;
    files.play = ReadRecording(options.play, options.play, error);
    if (!files.play) throw SessionError(error);
    if (!files.play->warning.empty()) files.warnings.push_back(files.play->warning);
    files.exit_at_end = options.exit_at_end;
  }
  try {
    if (!options.record.empty()) {
      files.recording = std::make_unique<LineFile>(options.record, options.force, true);
      const std::string header = "# DAXO " DAXO_VERSION ", a recording made " + Now() + "\n" +
                                 "# Watch it with: daxo --play FILE; replay it with: daxo-replay FILE\n" +
                                 ComputerNote(files.computer) + OnlineNote(options.online);
      if (!files.recording->Write(header))
        throw std::runtime_error("cannot write " + options.record + ": " + files.recording->error());
    }
    if (!options.trace.empty()) files.trace = std::make_unique<LineFile>(options.trace, options.force, false);
    if (options.online.any()) files.online = OpenLink(options.online, network);
  } catch (const std::runtime_error& e) {
    // Nothing is left behind by a run that never started.
    if (files.recording) {
      files.recording.reset();
      std::error_code ignored;
      std::filesystem::remove(options.record, ignored);
    }
    throw SessionError(e.what());
  }
  return files;
}

namespace {

class DesktopFiles : public RunFiles {
 public:
  explicit DesktopFiles(SessionFiles files) : files_(std::move(files)) {}
  std::vector<std::string> Warnings() const override { return files_.warnings; }
  std::unique_ptr<Playback> Layer(Platform& system, const ProgramPlatform& made) override {
    if (files_.online) return std::make_unique<OnlineSession>(system, std::move(files_), made);
    return std::make_unique<Session>(system, std::move(files_), made.describe);
  }

 private:
  SessionFiles files_;
};

PlaybackOptions PlaybackOf(SessionFiles& files) {
  PlaybackOptions options;
  options.script = std::move(files.play);
  options.exit_at_end = files.exit_at_end;
  options.computer = files.computer;
  return options;
}

}  // namespace

std::unique_ptr<RunFiles> DesktopRunFiles(const Options& options, const Network& network, std::string& error) {
  try {
    return std::make_unique<DesktopFiles>(OpenSessionFiles(options, network));
  } catch (const SessionError& e) {
    error = e.what();
    return nullptr;
  }
}

Session::Session(Platform& system, SessionFiles files, std::function<std::vector<std::string>()> describe)
    : Playback(system, PlaybackOf(files)), files_(std::move(files)), describe_(std::move(describe)) {}

void Session::AfterPass(Game& game) {
  if (passes() == 1 && files_.recording && describe_) {
    for (const std::string& line : describe_()) Record("# " + line + "\n");
  }
  if (files_.trace) {
    std::ostringstream line;
    WritePassLine(line, passes(), game.state, calls_);
    Trace(line.str());
  }
  calls_ = {};
}

void Session::Finish(int status) {
  if (status != 0 || !ending() || !files_.trace) return;
  std::ostringstream line;
  WriteEndLine(line, ending()->kind == WindowEvent::Kind::kClose, passes(), calls_);
  Trace(line.str());
}

void Session::Seen(const WindowEvent& e) {
  // Written before the game sees it: Escape ends the program on its way in.
  if (files_.recording) Record(ScriptLine(passes(), e));
}

void Session::Record(const std::string& line) {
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
    std::istringstream words(command.substr(5));
    std::string name;
    words >> name;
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
