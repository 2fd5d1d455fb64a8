// DAXO in the browser: the page loads this, and the game runs until Escape. The page
// may pass a recording to play, a pass to stop at and the computer's sides, or an
// online match (see page_options.h); its bar changes the opponent while the game runs.
#include <emscripten.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/online_session.h"
#include "app/page_options.h"
#include "app/run_game.h"
#include "app/run_layer.h"
#include "app/session.h"
#include "app/web/page_link.h"
#include "app/who_plays.h"
#include "backends/web/web_platform.h"
#include "core/frame_loop.h"
#include "net/lossy_link.h"
#include "net/rules_hash.h"

namespace {

// What the address asked for.
daxo::PageOptions page_options;

// The page's address asks for no more than a recording to play, a pass to stop at and
// the computer's sides, or an online match.
daxo::app::Command ParseAddress(std::span<const std::string_view> args) {
  daxo::app::Command command;
  std::string error;
  const std::optional<daxo::PageOptions> page = daxo::ParsePageOptions({args.begin(), args.end()}, error);
  if (!page) {
    command.exit_status = 2;
    command.err = "daxo: " + error + "\n";
    return command;
  }
  page_options = *page;
  command.options.play = page->play;
  command.options.pause_at = page->pause_at;
  command.options.computer = page->computer;
  if (page->online != daxo::PageOptions::Online::kNone) {
    command.options.online.role = page->online == daxo::PageOptions::Online::kHost
                                      ? daxo::app::OnlineOptions::Role::kHost
                                      : daxo::app::OnlineOptions::Role::kJoin;
    command.options.online.join = page->room;
  }
  // The page's bar shows the opponent as the program took it, while the rest loads.
  daxo::TellPageOpponent(daxo::opponent::DescribeSides(page->computer));
  daxo::TellPageComputerNews(daxo::app::WhoPlaysWhom(page->computer), "");
  return command;
}

// The layer of the run, for the page's bar to reach while the game runs, and the
// computer's seed, which the page took from its clock.
daxo::app::RunLayer* layer = nullptr;
uint64_t computer_seed = 1;

// What the page plays: the recording it fetched, and no recording or trace of its own.
class PageFiles : public daxo::app::RunFiles {
 public:
  explicit PageFiles(daxo::app::RunInputs inputs) : inputs_(std::move(inputs)) {}
  std::vector<std::string> Warnings() const override {
    if (inputs_.script && !inputs_.script->warning.empty()) return {inputs_.script->warning};
    return {};
  }
  std::unique_ptr<daxo::app::RunLayer> Layer(daxo::Platform& system, const daxo::app::ProgramPlatform&) override {
    computer_seed = inputs_.computer.seed;
    auto made = std::make_unique<daxo::app::RunLayer>(system, std::move(inputs_));
    // Against the computer the page says who plays whom, in the words the desktop's
    // title uses.
    made->TellComputerNews(daxo::TellPageComputerNews);
    layer = made.get();
    return made;
  }

 private:
  daxo::app::RunInputs inputs_;
};

// The online match's state as the page's script knows it (the order of
// net::Online::State), -1 while the link is being set up; sent with the words.
int net_state = -1;

// The online match as the page says it, in #net-status.
std::string PageWords(const daxo::app::OnlineStatus& s) {
  using State = daxo::net::Online::State;
  net_state = s.link_ready || !s.failure.empty() ? static_cast<int>(s.state) : -1;
  if (!s.failure.empty()) return s.failure;
  switch (s.state) {
    case State::kWaiting: return s.link_ready ? "waiting for your friend to open the link" : "connecting";
    case State::kConnecting: return "connecting";
    case State::kPlaying:
      return s.quiet ? "waiting for the other player" : "playing online, " + std::to_string(s.round_trip_ms) + " ms";
    case State::kRefused:
      if (s.refusal == daxo::net::Refusal::kFull) return "this link's room already has two players";
      return s.news;  // both versions, named
    case State::kGaveUp: return "the other page did not answer";
    case State::kLeft: return "the other player left";
    case State::kLost: return "the connection was lost";
    case State::kDesync: return s.news + "; this page's state and recording are offered below for a bug report";
  }
  return {};
}

// The online match's layer, for the page to tell when it is closed, and its troubled
// link when the address asked for one.
daxo::app::OnlineSession* online_layer = nullptr;
daxo::net::LossyLink* troubled_link = nullptr;

// An online match: its link through the page's channels (troubled on purpose when the
// address asks), the recording kept by the page, and the trace when asked for.
class PageOnlineFiles : public daxo::app::RunFiles {
 public:
  explicit PageOnlineFiles(const daxo::app::Options& options) : online_(options.online) {}
  std::vector<std::string> Warnings() const override { return {}; }
  std::unique_ptr<daxo::app::RunLayer> Layer(daxo::Platform& system, const daxo::app::ProgramPlatform& made) override {
    daxo::app::SessionFiles files;
    files.recording = std::make_unique<daxo::web::PageLines>(daxo::web::PageLines::Kind::kRecording);
    files.recording->Write(daxo::app::RecordingHeader({}, online_));
    if (page_options.trace) files.trace = std::make_unique<daxo::web::PageLines>(daxo::web::PageLines::Kind::kTrace);
    daxo::app::OnlinePlan plan;
    plan.host = online_.role == daxo::app::OnlineOptions::Role::kHost;
    plan.to_host = {online_.join, "the page " + online_.join};
    plan.delay = online_.delay;
    plan.keep = daxo::web::KeepForDownload;
    plan.arrivals_wake = true;
    plan.link = std::make_shared<daxo::web::PageLink>();
    if (page_options.trouble) {
      auto troubled =
          std::make_shared<daxo::net::LossyLink>(plan.link, *page_options.trouble, page_options.trouble_seed,
                                                 [] { return static_cast<uint32_t>(emscripten_get_now()); });
      troubled_link = troubled.get();
      plan.link = std::move(troubled);
    }
    files.online = std::move(plan);
    auto made_layer = std::make_unique<daxo::app::OnlineSession>(system, std::move(files), made, PageWords);
    online_layer = made_layer.get();
    return made_layer;
  }

 private:
  daxo::app::OnlineOptions online_;
};

std::unique_ptr<daxo::app::RunFiles> OpenPageFiles(const daxo::app::Options& options, std::string& error) {
  if (options.online.any()) return std::make_unique<PageOnlineFiles>(options);
  daxo::app::RunInputs inputs;
  inputs.pause_at = options.pause_at;
  inputs.computer = options.computer;
  if (!options.play.empty()) {
    // The page stores the recording it fetched under its own folder: the player knows it by its name.
    const std::string name = options.play.substr(options.play.find_last_of('/') + 1);
    inputs.script = daxo::app::ReadRecording(options.play, name, error);
    if (!inputs.script) return nullptr;
  }
  return std::make_unique<PageFiles>(std::move(inputs));
}

}  // namespace

// The page's bar: each side's level for the computer (0 easy, 1 normal, 2 hard, 3
// expert, 4 adaptive, in the page's order), or -1 where a person plays. It takes
// effect when the title next shows, so no match changes hands halfway. 0 when the
// game is not running yet, to be asked again.
extern "C" EMSCRIPTEN_KEEPALIVE int daxo_set_opponent(int left, int right) {
  if (!layer) return 0;
  using Level = daxo::opponent::Level;
  constexpr Level kPageLevels[] = {Level::kEasy, Level::kNormal, Level::kHard, Level::kExpert, Level::kAdaptive};
  daxo::opponent::ComputerOptions computer;
  computer.seed = computer_seed;
  const int levels[2] = {left, right};
  for (int side = 0; side < 2; ++side) {
    if (levels[side] >= 0 && levels[side] < static_cast<int>(std::size(kPageLevels)))
      computer.side[side] = kPageLevels[levels[side]];
  }
  layer->SetComputer(computer);
  return 1;
}

// This build's rules hash, half by half (1: the high half), as online play compares it:
// a page plays a desktop program only when the two agree.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t daxo_rules_hash_half(int high) {
  static const uint64_t hash = daxo::net::RulesHash();
  return static_cast<uint32_t>(high ? hash >> 32 : hash);
}

// The page is being closed: the other page is told at once rather than after its wait.
extern "C" EMSCRIPTEN_KEEPALIVE void daxo_leave_online() {
  if (online_layer) online_layer->Leave();
  if (troubled_link) troubled_link->ReleaseAll();
}

int main(int argc, char** argv) {
  daxo::WebPlatform* page = nullptr;
  daxo::app::Program program;
  program.console = {
      [](const std::string& text) { std::fputs(text.c_str(), stdout); },
      [](const std::string& text) { std::fputs(text.c_str(), stderr); },
      [](int status, const std::string& message) { daxo::TellPageGameEnded(status, message); },
  };
  program.parse = ParseAddress;
  program.open = OpenPageFiles;
  program.make_platform = [&page](const daxo::app::DisplayChoice&) {
    auto web = std::make_unique<daxo::WebPlatform>();
    page = web.get();
    // Online, the state goes to the page's status line (-1 before the link is up).
    return daxo::app::ProgramPlatform{std::move(web), {}, {}, [](const std::string& words) {
                                        daxo::web::TellPageNetStatus(words, static_cast<int>(net_state));
                                      }};
  };
  // The page hears of every pass, and of each match's winner.
  program.after_pass = [&page, winner = 0](int pass, const daxo::GameState& state, bool paused) mutable {
    if (layer && state.WINNER != winner) {  // not online, where a pass may yet be run again
      winner = state.WINNER;
      daxo::TellPageWinner(winner);
    }
    page->PassDone(pass, daxo::ModeText(state.MODE), paused);
  };
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Escape ends the program in the platform, which tells the page; RunGame returns
  // only when the game stops with an error.
  const int status = daxo::app::RunGame(args, program);
  layer = nullptr;  // gone with the run
  online_layer = nullptr;
  troubled_link = nullptr;
  return status;
}
