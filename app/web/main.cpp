// DAXO in the browser: the page loads this, and the game runs until Escape. The page
// may pass a recording to play and a pass to stop at (see page_options.h).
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

namespace {

// The page's address asks for no more than a recording to play and a pass to stop at.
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
  return command;
}

// What the page plays: the recording it fetched, and no recording or trace of its own.
class PageFiles : public daxo::app::RunFiles {
 public:
  explicit PageFiles(daxo::app::PlaybackOptions playback) : playback_(std::move(playback)) {}
  std::vector<std::string> Warnings() const override {
    if (playback_.script && !playback_.script->warning.empty()) return {playback_.script->warning};
    return {};
  }
  std::unique_ptr<daxo::app::Playback> Layer(daxo::Platform& system,
                                             std::function<std::vector<std::string>()>) override {
    return std::make_unique<daxo::app::Playback>(system, std::move(playback_));
  }

 private:
  daxo::app::PlaybackOptions playback_;
};

std::unique_ptr<daxo::app::RunFiles> OpenPageFiles(const daxo::app::Options& options, std::string& error) {
  daxo::app::PlaybackOptions playback;
  playback.pause_at = options.pause_at;
  if (!options.play.empty()) {
    // The page stores the recording it fetched under its own folder: the player knows it by its name.
    const std::string name = options.play.substr(options.play.find_last_of('/') + 1);
    playback.script = daxo::app::ReadRecording(options.play, name, error);
    if (!playback.script) return nullptr;
  }
  return std::make_unique<PageFiles>(std::move(playback));
}

}  // namespace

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
    return daxo::app::ProgramPlatform{std::move(web), {}, {}};
  };
  program.after_pass = [&page](int pass, const std::string& mode, bool paused) { page->PassDone(pass, mode, paused); };
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Escape ends the program in the platform, which tells the page; RunGame returns
  // only when the game stops with an error.
  return daxo::app::RunGame(args, program);
}
