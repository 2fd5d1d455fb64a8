#include "app/desktop_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/line_file.h"
#include "app/online_session.h"
#include "app/settings.h"
#include "app/who_plays.h"

namespace daxo::app {
namespace {

// A desync's state, in the state folder for a bug report.
std::string KeepInStateFolder(const std::string& name, const std::string& text) {
  const std::string folder = StateFolder();
  if (folder.empty()) return "the state could not be kept: this system names no folder for it";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return "the state could not be written to " + path;
  return "this side's state is in " + path +
         "; for a bug report, send it with both players' recordings (daxo --record FILE) and state files";
}

// The link for an online match, before any window: a port in use or a host that
// cannot be found ends the program with one line, as a file that cannot be used does.
OnlinePlan OpenLink(const OnlineOptions& online, const Network& network) {
  if (!network.available()) throw SessionError("this program cannot play online");
  OnlinePlan plan;
  plan.delay = online.delay;
  plan.keep = KeepInStateFolder;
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

class DesktopFiles : public RunFiles {
 public:
  explicit DesktopFiles(SessionFiles files) : files_(std::move(files)) {}
  std::vector<std::string> Warnings() const override { return files_.warnings; }
  std::unique_ptr<RunLayer> Layer(Platform& system, const ProgramPlatform& made) override {
    if (files_.online) return std::make_unique<OnlineSession>(system, std::move(files_), made);
    auto session = std::make_unique<Session>(system, std::move(files_), made.describe);
    // Against the computer the window's title says who plays whom, and who won.
    if (made.set_status) {
      session->TellComputerNews(
          [set = made.set_status](const std::string& who, const std::string& won) { set(TitleWords(who, won)); });
    }
    return session;
  }

 private:
  SessionFiles files_;
};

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
      if (!files.recording->Write(RecordingHeader(files.computer, options.online)))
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

std::unique_ptr<RunFiles> DesktopRunFiles(const Options& options, const Network& network, std::string& error) {
  try {
    return std::make_unique<DesktopFiles>(OpenSessionFiles(options, network));
  } catch (const SessionError& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace daxo::app
