// DAXO: two fighters, one keyboard.
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/frame_stats.h"
#include "app/options.h"
#include "app/session.h"
#include "app/settings.h"
#include "backends/sdl/sdl_platform.h"
#include "core/frame_loop.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();

  // A mistake on the command line ends here, before any window opens.
  const daxo::app::Command command = daxo::app::ParseCommandLine(argc, argv);
  if (command.exit_status) {
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    return *command.exit_status;
  }

  // Files named on the command line are opened, and a recording to play is read,
  // before any window: a mistake there ends the program here too.
  daxo::app::SessionFiles files;
  try {
    files = daxo::app::OpenSessionFiles(command.options);
  } catch (const daxo::app::SessionError& e) {
    std::fprintf(stderr, "daxo: %s\n", e.what());
    return 2;
  }
  for (const std::string& warning : files.warnings) std::fprintf(stderr, "daxo: warning: %s\n", warning.c_str());

  daxo::app::FrameStats stats;
  std::optional<Clock::time_point> first_frame;
  int status = 1;
  try {
    daxo::SdlPlatform sys;
    // Full screen or a window: as the player last chose with Alt+Enter, unless the
    // command line says otherwise for this run.
    const std::string settings_path = daxo::app::SettingsPath();
    daxo::app::Settings settings;
    daxo::app::LoadSettings(settings_path, settings);
    sys.SetWindowed(command.options.window.value_or(settings.window), [&settings_path](bool windowed) {
      daxo::app::SaveSettings(settings_path, daxo::app::Settings{windowed});
    });
    daxo::app::Session session(sys, std::move(files), [&sys] { return sys.Describe(); });
    daxo::Game game(session, daxo::Pictures::BuiltIn());
    if (command.options.stats) {
      game.after_branch = [&](const std::string& mode) { stats.AddPass(Clock::now(), mode, game.state.WAITMS); };
    }
    session.Attach(game);
    status = daxo::RunForm1(game);
    session.Finish(status);
    first_frame = sys.first_present();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "daxo: %s\n", e.what());
  }
  // Every way the game ends (Escape, a close request, a signal, an error) comes
  // back here, so the report is written once.
  if (command.options.stats) {
    std::optional<Clock::duration> to_first_frame;
    if (first_frame) to_first_frame = *first_frame - start;
    std::fputs(stats.Summary(to_first_frame).c_str(), stderr);
  }
  return status;
}
