// DAXO in the browser: the page loads this, and the game runs until Escape. The page
// may pass a recording to play, a pass to stop at and the computer's sides (see
// page_options.h); its bar changes the opponent while the game runs.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_options.h"
#include "app/playback.h"
#include "app/run_game.h"
#include "backends/web/web_platform.h"
#include "core/frame_loop.h"

namespace {

// The page's address asks for no more than a recording to play, a pass to stop at and
// the computer's sides.
daxo::app::Command ParseAddress(std::span<const std::string_view> args) {
  daxo::app::Command command;
  std::string error;
  const std::optional<daxo::PageOptions> page = daxo::ParsePageOptions({args.begin(), args.end()}, error);
  if (!page) {
    command.exit_status = 2;
    command.err = "daxo: " + error + "\n";
    return command;
  }
  command.options.play = page->play;
  command.options.pause_at = page->pause_at;
  command.options.computer = page->computer;
  // The page's bar shows the opponent as the program took it.
  daxo::TellPageOpponent(daxo::opponent::DescribeSides(page->computer));
  return command;
}

// The run's layer, which also tells the page who won each match.
class PagePlayback : public daxo::app::Playback {
 public:
  using Playback::Playback;

 protected:
  void AfterPass(daxo::Game& game) override {
    if (game.state.WINNER == winner_) return;
    winner_ = game.state.WINNER;
    daxo::TellPageWinner(winner_);
  }

 private:
  int winner_ = 0;
};

// The layer of the run, for the page's bar to reach while the game runs, and the
// computer's seed, which the page took from its clock.
PagePlayback* layer = nullptr;
uint64_t computer_seed = 1;

// What the page plays: the recording it fetched, and no recording or trace of its own.
class PageFiles : public daxo::app::RunFiles {
 public:
  explicit PageFiles(daxo::app::PlaybackOptions playback) : playback_(std::move(playback)) {}
  std::vector<std::string> Warnings() const override {
    if (playback_.script && !playback_.script->warning.empty()) return {playback_.script->warning};
    return {};
  }
  std::unique_ptr<daxo::app::Playback> Layer(daxo::Platform& system, const daxo::app::ProgramPlatform&) override {
    computer_seed = playback_.computer.seed;
    auto made = std::make_unique<PagePlayback>(system, std::move(playback_));
    layer = made.get();
    return made;
  }

 private:
  daxo::app::PlaybackOptions playback_;
};

std::unique_ptr<daxo::app::RunFiles> OpenPageFiles(const daxo::app::Options& options, std::string& error) {
  daxo::app::PlaybackOptions playback;
  playback.pause_at = options.pause_at;
  playback.computer = options.computer;
  if (!options.play.empty()) {
    // The page stores the recording it fetched under its own folder: the player knows it by its name.
    const std::string name = options.play.substr(options.play.find_last_of('/') + 1);
    playback.script = daxo::app::ReadRecording(options.play, name, error);
    if (!playback.script) return nullptr;
  }
  return std::make_unique<PageFiles>(std::move(playback));
}

}  // namespace

// The page's bar: each side's level for the computer (0 easy, 1 normal, 2 hard), or
// -1 where a person plays. It takes effect when the title next shows, so no match
// changes hands halfway. 0 when the game is not running yet, to be asked again.
extern "C" EMSCRIPTEN_KEEPALIVE int daxo_set_opponent(int left, int right) {
  if (!layer) return 0;
  constexpr daxo::opponent::Level kLevels[] = {daxo::opponent::Level::kEasy, daxo::opponent::Level::kNormal,
                                               daxo::opponent::Level::kHard};
  daxo::opponent::ComputerOptions computer;
  computer.seed = computer_seed;
  const int levels[2] = {left, right};
  for (int side = 0; side < 2; ++side) {
    if (levels[side] >= 0 && levels[side] <= 2) computer.side[side] = kLevels[levels[side]];
  }
  layer->SetComputer(computer);
  return 1;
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
    return daxo::app::ProgramPlatform{std::move(web), {}, {}, {}};
  };
  program.after_pass = [&page](int pass, const std::string& mode, bool paused) { page->PassDone(pass, mode, paused); };
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Escape ends the program in the platform, which tells the page; RunGame returns
  // only when the game stops with an error.
  const int status = daxo::app::RunGame(args, program);
  layer = nullptr;  // gone with the run
  return status;
}
