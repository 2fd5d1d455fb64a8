#pragma once
// What the game remembers between runs: a plain key=value file of the player's own.
#include <optional>
#include <string>
#include <vector>

#include "app/key_bindings.h"

namespace daxo::app {

struct Settings {
  bool window = false;  // play in a window rather than full screen
  std::string site;  // where the game's page is served, for an online room's link; empty: not known
  // The fighters' keys (`p1-jump=W`, ...), when the file names any; none: the usual ones.
  std::optional<KeyBindings> keys;
};

// Reads the file's text. Blank lines and lines starting with '#' are passed over, and
// so are keys this version does not know (a newer one may have written them). Any
// other line that is not `key=value`, or a display that makes no sense, makes the
// whole file count as damaged: false, with `error` naming the line, and `settings` as
// it was. A fighter's key line is read on its own, starting from the usual keys, in
// the file's order: one that names no key, or one no action may have, is left out,
// and a key named twice goes to the later line; each such line, and each action left
// without a key that no line took away on purpose (`none`), adds a line to `notes`.
bool ParseSettings(const std::string& text, Settings& settings, std::string& error,
                   std::vector<std::string>* notes = nullptr);
// The file's text with `settings` in it, made from the file as it was (`was`, empty
// for a new one). Everything a person wrote stays byte for byte: comments, blank lines,
// other keys, damaged lines, order and line endings. Only the values of `display`
// lines change, of `site` lines when `settings` has a site, and of the eight key
// lines when it has keys; a missing one is added at the end.
std::string FormatSettings(const Settings& settings, const std::string& was = "");

// Where the file lives: $XDG_CONFIG_HOME/daxo/settings.ini, else ~/.config/daxo/settings.ini;
// on Windows %APPDATA%\daxo\settings.ini. Empty when none of these is known.
std::string SettingsPath();

// Where the game leaves files for a bug report: $XDG_STATE_HOME/daxo, else
// ~/.local/state/daxo; on Windows %LOCALAPPDATA%\daxo. Empty when none is known.
std::string StateFolder();

// A missing file leaves `settings` as it is, silently. A damaged or unreadable one
// too, with one line on standard error; a key line left out, with one line each.
void LoadSettings(const std::string& path, Settings& settings);
// Writes `settings` into the file, keeping the rest of it (see FormatSettings), through
// a temporary file beside it, so a crash leaves the old one. A missing file is made;
// one that is there but cannot be read is left alone. On failure, one line on
// standard error and false.
bool SaveSettings(const std::string& path, const Settings& settings);

}  // namespace daxo::app
