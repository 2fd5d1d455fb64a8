// DAXO in the browser: the page loads this, and the game runs until Escape. The page
// may pass a recording to play and a pass to stop at (see page_options.h).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/page_options.h"
#include "backends/web/web_platform.h"
#include "backends/web/whole_file.h"
#include "core/frame_loop.h"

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

  daxo::WebPlatform sys;
  if (!options->play.empty()) {
    const std::string name = options->play.substr(options->play.find_last_of('/') + 1);
    const std::optional<std::string> text = daxo::ReadWholeFile(options->play);
    if (!text) return Refuse(name + ": cannot open the recording");
    std::optional<daxo::Script> script = daxo::ReadScript(*text, name, error);
    if (!script) return Refuse(error);
    if (!script->warning.empty()) std::fprintf(stderr, "daxo: warning: %s\n", script->warning.c_str());
    sys.Play(daxo::ScriptPlayer(std::move(*script), false));
  }
  sys.PauseAt(options->pause_at);

  daxo::Game game(sys, daxo::Pictures::BuiltIn());
  game.after_branch = [&sys, &game](const std::string&) { sys.PassDone(game.state.MODE); };
  // Escape ends the program in the platform; the loop itself never returns.
  const int status = daxo::RunForm1(game);
  daxo::TellPageGameEnded(status, status == 0 ? "" : "the game stopped with an error");
  return status;
}
