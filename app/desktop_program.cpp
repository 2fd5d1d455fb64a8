#include "app/desktop_program.h"

#include "app/desktop_files.h"
#include "app/settings.h"

namespace daxo::app {

Program DesktopProgram(Console console, Network network) {
  Program program;
  program.console = std::move(console);
  program.parse = [](std::span<const std::string_view> args) { return ParseCommandLine(args); };
  program.open = [network = std::move(network)](const Options& options, std::string& error) {
    // The page's site, once given, is remembered for every room after.
    const std::string path = SettingsPath();
    Settings settings;
    LoadSettings(path, settings);
    Options with_site = options;
    if (options.online.site && *options.online.site != settings.site) {
      settings.site = *options.online.site;
      SaveSettings(path, settings);
    }
    if (!settings.site.empty()) with_site.online.site = settings.site;
    return DesktopRunFiles(with_site, network, error);
  };
  program.display = [](const Options& options) {
    const std::string path = SettingsPath();
    Settings settings;
    LoadSettings(path, settings);
    return DisplayChoice{options.window.value_or(settings.window), [path](bool windowed) {
                           SaveSettings(path, Settings{windowed, ""});
                         }};
  };
  return program;
}

}  // namespace daxo::app
