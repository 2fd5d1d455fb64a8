// DAXO in the browser: the page loads this, and the game runs until Escape. The page
// may pass a recording to play and a pass to stop at (see page_options.h).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/page_options.h"
#include "app/playback.h"
#include "backends/web/web_platform.h"
#include "core/frame_loop.h"
#include "stage/whole_file.h"

namespace {

// Ends before any frame, telling the page why.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "daxo: %s\n", message.c_str());
  daxo::TellPageGameEnded(2, message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<daxo::PageOptions> options =
      daxo::ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return Refuse(error);

  daxo::app::PlaybackOptions playback;
  if (!options->play.empty()) {
    const std::string name = options->play.substr(options->play.find_last_of('/') + 1);
    const std::optional<std::string> text = daxo::ReadWholeFile(options->play);
    if (!text) return Refuse(name + ": cannot open the recording");
    playback.script = daxo::ReadScript(*text, name, error);
    if (!playback.script) return Refuse(error);
    if (!playback.script->warning.empty())
      std::fprintf(stderr, "daxo: warning: %s\n", playback.script->warning.c_str());
  }
  playback.pause_at = options->pause_at;

  daxo::WebPlatform page;
  daxo::app::Playback sys(page, std::move(playback));
  daxo::Game game(sys, daxo::Pictures::BuiltIn());
  game.after_branch = [&page, &sys, &game](const std::string&) {
    // The count of passes, as the playing counts them with this one.
    const int pass = sys.passes() + 1;
    page.PassDone(pass, game.state.MODE, sys.PausesAfter(pass));
  };
  sys.Attach(game);
  // Escape ends the program in the platform; the loop itself never returns.
  const int status = daxo::RunForm1(game);
  daxo::TellPageGameEnded(status, status == 0 ? "" : "the game stopped with an error");
  return status;
}
