/*
 * Reads, writes and locates the game's key=value settings file. Split is the one reader of a line,
 * so ParseSettings and FormatSettings agree on which line holds a key and where its value sits,
 * and FormatSettings swaps only those value spans, leaving the rest of the text as it was. Fighter
 * key lines pass through KeyLines, which keeps each action's last accepted line and then lays them
 * over the usual keys in file order. LoadSettings and SaveSettings wrap these with ReadFile, which
 * tells a missing file from one that is there but cannot be read.
 */
#include "app/settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "record/script.h"

namespace daxo::app {
namespace {

// Text made only of spaces, tabs and '\r' gives an empty string; the early return keeps npos from
// reaching substr.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// One line as the reader sees it. Reading and writing share it, so that the line
// written to is the very one read.
struct Line {
  enum Kind { kSkipped, kNotKeyValue, kKeyValue } kind = kSkipped;
  std::string key;
  size_t value_begin = 0, value_end = 0;  // the value's place in the line, spaces around it left out
};

// Worked case: "  display = window \r" has begin 2 and '=' at 10, so the key is "display",
// value_begin 12 and value_end 18, leaving the trailing space and '\r' outside the value.
Line Split(const std::string& line) {
  const size_t begin = line.find_first_not_of(" \t\r");
  // Blank lines and comments come back as the default Line, kSkipped.
  if (begin == std::string::npos || line[begin] == '#') return {};
  const size_t equals = line.find('=', begin);
  Line read;
  // A line with no '=', or one starting with '=', has no key, which ParseSettings counts as
  // damage.
  if (equals == std::string::npos || equals == begin) {
    read.kind = Line::kNotKeyValue;
    return read;
  }
  const size_t end = line.find_last_not_of(" \t\r") + 1;  // past the '=' at least
  read.kind = Line::kKeyValue;
  read.key = Trim(line.substr(begin, equals - begin));
  // With nothing after the '=', the search gives npos and the min turns it into an empty value at
  // end.
  read.value_begin = std::min(line.find_first_not_of(" \t\r", equals + 1), end);
  read.value_end = end;
  return read;
}

enum class FileRead { kMissing, kRead, kFailed };

// Only a path that does not exist is kMissing; a directory, other non-regular file or a status
// that could not be read is kFailed, so none of these is taken for an empty file.
FileRead ReadFile(const std::string& path, std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return FileRead::kMissing;
  if (status.type() != fs::file_type::regular) return FileRead::kFailed;
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  if (in) read << in.rdbuf();
  if (!in || in.bad()) return FileRead::kFailed;
  text = read.str();
  return FileRead::kRead;
}

// The action a key line names: "p1-jump" and the rest.
std::optional<Place> KeyLine(const std::string& key) {
  for (int p = 1; p <= 2; ++p)
    for (Action action : kActions)
      if (key == SettingName(p, action)) return Place{p, action};
  return std::nullopt;
}

std::string KeyText(int16_t key) { return key == 0 ? "none" : KeyName(key); }

// What the file's key lines say, each action's last line: its key (0: `none`) and
// where it is.
struct KeyLines {
  // One slot per place as KeyBindings::Index numbers them; `line` holds the file line of the
  // slot's accepted key, for Resolve's ordering.
  std::array<std::optional<int16_t>, 8> key;
  std::array<int, 8> line{};
  bool any = false;

  static size_t Index(const Place& place) { return KeyBindings::Index(place); }

  // One line; one that names no key, or one no action may have, is told and left out.
  void Read(const Place& place, const std::string& value, int number, std::vector<std::string>& notes) {
    // Set before the value is checked, so even a file whose key lines are all rejected makes
    // ParseSettings store the usual keys explicitly.
    any = true;
    const std::string where = "line " + std::to_string(number) + ": " + SettingName(place.p, place.action) + ": ";
    std::optional<int16_t> read;
    if (value == "none") {
      read = 0;
    } else if (const std::optional<int16_t> code = value.empty() ? std::nullopt : ParseKey(value); !code) {
      notes.push_back(where + "no key is called '" + value + "'; the line is left out");
    } else if (!Assignable(*code)) {
      notes.push_back(where + KeyName(*code) +
                      " cannot be given to an action (Escape, Enter, F1 and Alt are the game's own); the line is "
                      "left out");
    } else {
      read = code;
    }
    // A rejected line leaves any earlier accepted line for the same action in place; an accepted
    // one replaces it and its line number.
    if (!read) return;
    key[Index(place)] = read;
    line[Index(place)] = number;
  }

  // The usual keys with the lines' on top, in the lines' order: a key given twice is
  // the later line's, and an action that loses its key to a line is told.
  KeyBindings Resolve(std::vector<std::string>& notes) const {
    // Each action a line named is cleared first, so `none` leaves it without a key and no usual
    // key stays beside a given one.
    KeyBindings keys = KeyBindings::Usual();
    std::vector<Place> given;
    for (int p = 1; p <= 2; ++p) {
      for (Action action : kActions) {
        if (!key[Index({p, action})]) continue;
        keys.Clear({p, action});
        given.push_back({p, action});
      }
    }
    std::sort(given.begin(), given.end(),
              [this](const Place& a, const Place& b) { return line[Index(a)] < line[Index(b)]; });
    for (const Place& place : given) {
      const int16_t code = *key[Index(place)];
      if (code == 0) continue;
      if (const std::optional<Place> had = keys.Holder(code)) {
        const std::string loser = SettingName(had->p, had->action);
        notes.push_back("line " + std::to_string(line[Index(place)]) + ": " + SettingName(place.p, place.action) +
                        ": " + KeyName(code) + " is " + loser + "'s too; " + loser + " has no key now");
      }
      keys.Assign(place, code);
    }
    return keys;
  }
};

}  // namespace

bool ParseSettings(const std::string& text, Settings& settings, std::string& error, std::vector<std::string>* notes) {
  // Works on a copy: a damaged line returns before `settings` or `notes` is touched.
  Settings read = settings;
  std::vector<std::string> told;
  KeyLines key_lines;
  std::istringstream in(text);
  std::string text_line;
  // getline also returns a last line with no trailing newline; a '\r' from "\r\n" endings falls
  // outside key and value through Split.
  for (int number = 1; std::getline(in, text_line); ++number) {
    const Line line = Split(text_line);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.kind == Line::kNotKeyValue) {
      error = where + "not key=value";
      return false;
    }
    if (line.kind != Line::kKeyValue) continue;
    const std::string value = text_line.substr(line.value_begin, line.value_end - line.value_begin);
    // Any site value is taken, an empty one too; keys this code does not know pass every test and
    // are ignored.
    if (line.key == "site") read.site = value;
    if (const std::optional<Place> place = KeyLine(line.key)) key_lines.Read(*place, value, number, told);
    if (line.key != "display") continue;
    if (value != "window" && value != "fullscreen") {
      error = where + "display is 'window' or 'fullscreen', not '" + value + "'";
      return false;
    }
    read.window = value == "window";
  }
  if (key_lines.any) read.keys = key_lines.Resolve(told);
  settings = read;
  if (notes) notes->insert(notes->end(), told.begin(), told.end());
  return true;
}

std::string FormatSettings(const Settings& settings, const std::string& was) {
  const std::string display = settings.window ? "window" : "fullscreen";
  // The keys this writes, and whether a line already holds each. An empty site is
  // none given: a line of the person's own is left as it is.
  std::vector<std::pair<std::string, std::string>> values{{"display", display}};
  if (!settings.site.empty()) values.emplace_back("site", settings.site);
  // Without keys no key line is written or changed; with them every action of both players is,
  // `none` for one without a key.
  if (settings.keys) {
    for (int p = 1; p <= 2; ++p)
      for (Action action : kActions)
        values.emplace_back(SettingName(p, action), KeyText(settings.keys->Key({p, action})));
  }
  if (was.empty()) {
    std::string text = "# DAXO's settings; Alt+Enter in the game changes the display.\n";
    for (const auto& [key, value] : values) text += key + "=" + value + "\n";
    return text;
  }
  std::vector<bool> written(values.size());
  std::string text;
  // Splits on '\n' only, so a '\r' stays in the line and, lying outside Split's value span,
  // survives the replacement.
  for (size_t start = 0; start < was.size();) {
    const size_t newline = std::min(was.find('\n', start), was.size());
    std::string line = was.substr(start, newline - start);
    const Line read = Split(line);
    for (size_t i = 0; i < values.size(); ++i) {
      if (read.kind != Line::kKeyValue || read.key != values[i].first) continue;
      // Every line holding the key is rewritten, not just the first; "display = window \r" becomes
      // "display = fullscreen \r".
      line.replace(read.value_begin, read.value_end - read.value_begin, values[i].second);
      written[i] = true;
    }
    text += line;
    if (newline < was.size()) text += '\n';
    start = newline + 1;
  }
  // In the file's own line endings: one edited in Notepad has "\r\n".
  const std::string newline = was.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  for (size_t i = 0; i < values.size(); ++i) {
    if (written[i]) continue;
    // A last line with no newline is ended first, so the added key does not join it.
    if (text.back() != '\n') text += newline;
    text += values[i].first + "=" + values[i].second + newline;
  }
  return text;
}

std::string SettingsPath() {
  namespace fs = std::filesystem;
#ifdef _WIN32
  const char* appdata = std::getenv("APPDATA");
  if (appdata && *appdata) return (fs::path(appdata) / "daxo" / "settings.ini").string();
#else
  // XDG_CONFIG_HOME counts only when it starts with '/', as the XDG base directory rules ask; a
  // relative one falls through to HOME.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return (fs::path(config) / "daxo" / "settings.ini").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".config" / "daxo" / "settings.ini").string();
#endif
  return "";
}

std::string StateFolder() {
  namespace fs = std::filesystem;
#ifdef _WIN32
  for (const char* name : {"LOCALAPPDATA", "APPDATA"}) {
    const char* folder = std::getenv(name);
    if (folder && *folder) return (fs::path(folder) / "daxo").string();
  }
#else
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return (fs::path(state) / "daxo").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "state" / "daxo").string();
#endif
  return "";
}

void LoadSettings(const std::string& path, Settings& settings) {
  // No known path: nothing to read, and `settings` stays as given.
  if (path.empty()) return;
  std::string text;
  switch (ReadFile(path, text)) {
    case FileRead::kMissing: return;
    case FileRead::kFailed:
      std::fprintf(stderr, "daxo: settings file %s could not be read; it is ignored\n", path.c_str());
      return;
    case FileRead::kRead: break;
  }
  std::string error;
  std::vector<std::string> notes;
  // A damaged file leaves `settings` untouched and yields no notes, so only its one error line is
  // printed.
  if (!ParseSettings(text, settings, error, &notes))
    std::fprintf(stderr, "daxo: settings file %s is damaged (%s); it is ignored\n", path.c_str(), error.c_str());
  for (const std::string& note : notes)
    std::fprintf(stderr, "daxo: settings file %s, %s\n", path.c_str(), note.c_str());
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  // The file may hold lines of the player's own: what cannot be read is not replaced.
  std::string was;
  // kMissing goes on with an empty `was`, so FormatSettings writes a fresh file with its header
  // comment.
  if (ReadFile(path, was) == FileRead::kFailed) {
    std::fprintf(stderr, "daxo: settings file %s could not be read; the display choice is not remembered\n",
                 path.c_str());
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    // The stream closes at the block's end, before the rename, so the moved file holds every byte
    // written.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings, was);
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  // The old file is replaced only once the new text is complete; on any failure,
  // create_directories' included, the temporary is removed and the old file stays.
  if (!ec) fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    std::fprintf(stderr, "daxo: settings file %s could not be written; the display choice is not remembered\n",
                 path.c_str());
    return false;
  }
  return true;
}

}  // namespace daxo::app
