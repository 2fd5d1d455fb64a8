/*
 * Turns the parsed options into a run's open files and, for an online match, its network link, all
 * before any window exists. OpenSessionFiles seeds the computer player, reads the recording to
 * play, creates the recording and trace files, and last calls OpenLink. OpenLink opens a UDP port,
 * resolves a host, or goes through OpenRoom for a room on the signaling server. Any failure
 * becomes a SessionError, and a recording file already made is removed first. DesktopRunFiles
 * turns that error into a string, and DesktopFiles hands the opened files to an OnlineSession or a
 * plain Session.
 */
#include "app/desktop_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/line_file.h"
#include "app/online_session.h"
#include "app/rooms.h"
#include "app/settings.h"
#include "app/who_plays.h"

namespace daxo::app {
namespace {

// A desync's state, in the state folder for a bug report.
std::string KeepInStateFolder(const std::string& name, const std::string& text) {
  const std::string folder = StateFolder();
  // The returned text is what OnlineSession tells the player, so here it says why no path can be
  // given.
  if (folder.empty()) return "the state could not be kept: this system names no folder for it";
  std::error_code ec;
  // The error is left in ec and not checked: a folder that cannot be made shows up as the open
  // failing below.
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // This is checked after close, so a failure while flushing the text also counts as a failed
  // write.
  if (!out) return "the state could not be written to " + path;
  return "this side's state is in " + path +
         "; for a bug report, send it with both players' recordings (daxo --record FILE) and state files";
}

// A room on the signaling server: the host's, made here, or `target`, to join. The
// servers come from the options, else from a room link, else the page's defaults.
void OpenRoom(const OnlineOptions& online, const std::optional<JoinTarget>& target, const Network& network,
              OnlinePlan& plan) {
  // Every error names the option the player gave: --join when joining a room, --online when
  // hosting one.
  const char* option = target ? "--join" : "--online";
  if (!network.open_room) throw SessionError(std::string(option) + ": this program was built without online rooms");
  // Each server comes first from the player's own option, then from the room link's member chosen
  // by the pointer-to-member, else nullopt. A host has no link, so only its options count.
  auto given = [&](const std::optional<std::string>& own, const std::optional<std::string> JoinTarget::*in_link) {
    return own ? own : target ? (*target).*in_link : std::nullopt;
  };
  const std::optional<std::string> stun = given(online.stun, &JoinTarget::stun);
  const std::optional<std::string> turn = given(online.turn, &JoinTarget::turn);
  RoomRequest request;
  request.host = !target;
  request.name = target ? target->name : NewRoomName();
  request.signal = given(online.signal, &JoinTarget::signal).value_or(kPublicSignal);
  request.relay_only = online.relay_only;
  std::string error;
  // STUN falls back to the public server, and an absent TURN is passed as empty text.
  if (!CheckSignal(request.signal, error) ||
      !ReadIceServers(stun.value_or(kPublicStun), turn.value_or(""), request.ice, error))
    throw SessionError(std::string(option) + ": " + error);
  // This check comes after ReadIceServers, so a malformed --turn reports its own error first.
  // Relay-only needs a TURN server to relay through.
  if (request.relay_only && !turn) throw SessionError("--relay needs a relay: --turn turn:USER:PASS@HOST:PORT");
  plan.host = request.host;
  plan.room = request.name;
  // The peer address for a room is the room itself, named by its name.
  plan.to_host = PeerAddress{request.name, "room " + request.name};
  plan.link = network.open_room(request);
  // A joiner prints nothing; only the host tells the friend how to join.
  if (!request.host) return;
  std::string join = "daxo --join " + request.name;
  // The join line carries only what a joiner would not pick by default: a signaling server other
  // than the public one, and any STUN server.
  if (request.signal != kPublicSignal) join += " --signal " + request.signal;
  if (stun) join += " --stun " + *stun;
  std::printf("daxo: your room is %s. Your friend starts: %s\n", request.name.c_str(), join.c_str());
  const std::string link = RoomPageLink(online.site.value_or(""), request.name, request.signal, stun);
  if (!link.empty()) std::printf("daxo: or opens the page: %s\n", link.c_str());
  // The relay's password is this player's to give, not the program's to print.
  if (turn) std::printf("daxo: your TURN relay is not in these lines; a friend who needs one gives it themselves\n");
  // The output is flushed so the join lines show at once, even when stdout is not a terminal.
  std::fflush(stdout);
}

// The link for an online match, before any window: a port in use or a host that
// cannot be found ends the program with one line, as a file that cannot be used does.
OnlinePlan OpenLink(const OnlineOptions& online, const Network& network) {
  if (!network.available()) throw SessionError("this program cannot play online");
  OnlinePlan plan;
  plan.delay = online.delay;
  // Every plan can keep a desync's state in the state folder, whichever way the two sides meet.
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
  } else if (online.role == OnlineOptions::Role::kRoom) {
    OpenRoom(online, std::nullopt, network, plan);
  } else if (const std::optional<JoinTarget> target = ReadJoinTarget(online.join, network.is_local_name, error);
             !target) {
    throw SessionError("--join: " + error);
  } else if (target->room) {
    OpenRoom(online, target, network, plan);
  } else {
    plan.host = false;
    // A --join text without a port reaches port 7777.
    const std::optional<PeerAddress> host = network.resolve(online.join, 7777, error);
    if (!host) throw SessionError("--join: " + error);
    plan.to_host = *host;
    // Port 0 lets the system pick any free local port for the joiner.
    plan.link = network.open(0, error);
    if (!plan.link) throw SessionError("--join: " + error);
  }
  return plan;
}

// This class holds the opened files until Layer moves them into the run's session. files_ is moved
// from there, so Layer is meant to be called once.
class DesktopFiles : public RunFiles {
 public:
  explicit DesktopFiles(SessionFiles files) : files_(std::move(files)) {}
  std::vector<std::string> Warnings() const override { return files_.warnings; }
  std::unique_ptr<RunLayer> Layer(Platform& system, const ProgramPlatform& made) override {
    if (files_.online) return std::make_unique<OnlineSession>(system, std::move(files_), made);
    auto session = std::make_unique<Session>(system, std::move(files_), made.describe);
    // Against the computer the window's title says who plays whom, and who won.
    if (made.set_status) {
      // set_status is captured by value, so the callback does not depend on `made` living on.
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
  // Without a given seed, a computer player is seeded from the clock's tick count, so runs differ.
  // The seed goes into the recording header with the rest of files.computer.
  if (files.computer.any() && !options.seed_given)
    files.computer.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (!options.play.empty()) {
    std::string error;
    files.play = ReadRecording(options.play, options.play, error);
    if (!files.play) throw SessionError(error);
    // A recording that reads with a warning still plays; the warning is kept for the run to show.
    if (!files.play->warning.empty()) files.warnings.push_back(files.play->warning);
    files.exit_at_end = options.exit_at_end;
  }
  try {
    if (!options.record.empty()) {
      // With force, an existing file is replaced. Only the recording is durable, synced line by
      // line.
      files.recording = std::make_unique<LineFile>(options.record, options.force, true);
      if (!files.recording->Write(RecordingHeader(files.computer, options.online)))
        throw std::runtime_error("cannot write " + options.record + ": " + files.recording->error());
    }
    if (!options.trace.empty()) files.trace = std::make_unique<LineFile>(options.trace, options.force, false);
    // OpenLink runs last. Its SessionError is a runtime_error, so it is caught below too, and a
    // failed link also removes the new recording.
    if (options.online.any()) files.online = OpenLink(options.online, network);
  } catch (const std::runtime_error& e) {
    // Nothing is left behind by a run that never started.
    if (files.recording) {
      // The file is reset first, so it is closed and its sync thread joined before the file is
      // removed.
      files.recording.reset();
      std::error_code ignored;
      std::filesystem::remove(options.record, ignored);
    }
    throw SessionError(e.what());
  }
  return files;
}

// The exception becomes `error` and a null result, for callers that report instead of catching.
std::unique_ptr<RunFiles> DesktopRunFiles(const Options& options, const Network& network, std::string& error) {
  try {
    return std::make_unique<DesktopFiles>(OpenSessionFiles(options, network));
  } catch (const SessionError& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace daxo::app
