#include "app/desktop_program.h"

#include <memory>
#include <optional>

#include "app/desktop_files.h"
#include "app/settings.h"

namespace daxo::app {

Program DesktopProgram(Console console, Network network) {
  Program program;
  program.console = std::move(console);
  // The settings file, read once a run however many parts ask for it.
  auto settings = std::make_shared<std::optional<Settings>>();
  auto loaded = [settings]() -> Settings& {
    if (!*settings) {
      *settings = Settings{};
      LoadSettings(SettingsPath(), **settings);
    }
    return **settings;
  };
  auto keys = [loaded] { return loaded().keys.value_or(KeyBindings::Usual()); };
  program.parse = [keys](std::span<const std::string_view> args) {
    Command command = ParseCommandLine(args);
    if (command.help) command.out = Usage(ProgramOptions(), keys());  // the keys as they are laid out
    return command;
  };
  program.keys = keys;
  program.open = [network = std::move(network), loaded](const Options& options, std::string& error) {
    // The page's site, once given, is remembered for every room after.
    Settings& remembered = loaded();
    if (options.online.site && *options.online.site != remembered.site) {
      remembered.site = *options.online.site;
      SaveSettings(SettingsPath(), remembered);
    }
    Options with_site = options;
    if (!remembered.site.empty()) with_site.online.site = remembered.site;
    return DesktopRunFiles(with_site, network, error);
  };
  program.display = [loaded](const Options& options) {
    return DisplayChoice{options.window.value_or(loaded().window), [path = SettingsPath()](bool windowed) {
                           SaveSettings(path, Settings{windowed, "", std::nullopt});
                         }};
  };
  return program;
}

}  // namespace daxo::app
