#include "app/run_game.h"

#include <exception>
#include <utility>

#include "app/frame_stats.h"
#include "app/stage_status.h"
#include "core/frame_loop.h"
#include "menu/status_layer.h"

namespace daxo::app {
namespace {

using Clock = std::chrono::steady_clock;

// A mistake before the game: told, and the program ends with status 2.
int Refuse(const Console& console, const std::string& message) {
  console.err("daxo: " + message + "\n");
  if (console.ended) console.ended(2, message);
  return 2;
}

}  // namespace

int RunGame(std::span<const std::string_view> args, const Program& program) {
  const Clock::time_point start = Clock::now();
  const Console& console = program.console;

  // A mistake on the command line ends here, before any window opens.
  const Command command = program.parse(args);
  if (command.exit_status) {
    if (!command.out.empty()) console.out(command.out);
    if (!command.err.empty()) console.err(command.err);
    if (console.ended) {
      // The line without the program's name, for a page to show.
      std::string message = command.err;
      if (message.starts_with("daxo: ")) message.erase(0, 6);
      if (message.ends_with('\n')) message.pop_back();
      console.ended(*command.exit_status, message);
    }
    return *command.exit_status;
  }

  // Files named on the command line are opened, and a recording to play is read,
  // before any window: a mistake there ends the program here too.
  std::string error;
  std::unique_ptr<RunFiles> files = program.open(command.options, error);
  if (!files) return Refuse(console, error);
  for (const std::string& warning : files->Warnings()) console.err("daxo: warning: " + warning + "\n");

  FrameStats stats;
  std::optional<Clock::time_point> first_frame;
  std::string layer_figures;
  int status = 1;
  std::string failure;
  try {
    // What the window's title says, the stage says too: in full screen there is no
    // title. Made before the platform, which shows it until its end.
    StageStatus stage_status;
    menu::StatusLayer status_layer;
    // Full screen or a window: as the player last chose with Alt+Enter, unless the
    // command line says otherwise for this run.
    ProgramPlatform made = program.make_platform(program.display ? program.display(command.options) : DisplayChoice{});
    if (program.keys) made.platform->SetKeyMap(program.keys().Map());
    made.platform->SetOverlay(&status_layer);
    // Words may come while no pass runs (online, waiting for the other side): they go
    // on the layer at once.
    made.set_status = [&stage_status, &status_layer, title = std::move(made.set_status)](const std::string& words) {
      stage_status.SetWords(words);
      status_layer.Show(stage_status.Lines(), stage_status.Score());
      if (title) title(words);
    };
    std::unique_ptr<RunLayer> layer = files->Layer(*made.platform, made);
    Game game(layer->GameSide(), Pictures::BuiltIn());
    // The watchers, in order: the frame report, the program's own, the layer's, and
    // what the stage says, from what the layer told.
    if (command.options.stats)
      game.AfterEachPass([&](Mode ran) { stats.AddPass(Clock::now(), ModeText(ran), game.state.WAITMS); });
    if (program.after_pass) {
      game.AfterEachPass([&](Mode) {
        // The pass that ends now, as the layer is about to count it.
        const int pass = layer->passes() + 1;
        program.after_pass(pass, game.state, layer->PausesAfter(pass));
      });
    }
    layer->Attach(game);
    game.AfterEachPass([&](Mode ran) {
      stage_status.AfterPass(game.state, ran, layer->pairing());
      status_layer.Show(stage_status.Lines(), stage_status.Score());
    });
    status = RunForm1(game);
    layer->Finish(status);
    if (command.options.stats) layer_figures = layer->Figures();
    if (made.first_frame) first_frame = made.first_frame();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  // The platform has handed the display back by now. Every way the game ends
  // (Escape, a close request, a signal, an error) comes here, so this is written once.
  if (!failure.empty()) console.err("daxo: " + failure + "\n");
  if (command.options.stats) {
    std::optional<Clock::duration> to_first_frame;
    if (first_frame) to_first_frame = *first_frame - start;
    console.err(stats.Summary(to_first_frame) + layer_figures);
  }
  if (console.ended)
    console.ended(status, status == 0 ? "" : failure.empty() ? "the game stopped with an error" : failure);
  return status;
}

}  // namespace daxo::app
