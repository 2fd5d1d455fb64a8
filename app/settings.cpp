#include "app/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace daxo::app {
namespace {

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

Line Split(const std::string& line) {
  const size_t begin = line.find_first_not_of(" \t\r");
  if (begin == std::string::npos || line[begin] == '#') return {};
  const size_t equals = line.find('=', begin);
  Line read;
  if (equals == std::string::npos || equals == begin) {
    read.kind = Line::kNotKeyValue;
    return read;
  }
  const size_t end = line.find_last_not_of(" \t\r") + 1;  // past the '=' at least
  read.kind = Line::kKeyValue;
  read.key = Trim(line.substr(begin, equals - begin));
  read.value_begin = std::min(line.find_first_not_of(" \t\r", equals + 1), end);
  read.value_end = end;
  return read;
}

enum class FileRead { kMissing, kRead, kFailed };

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

}  // namespace

bool ParseSettings(const std::string& text, Settings& settings, std::string& error) {
  Settings read = settings;
  std::istringstream in(text);
  std::string text_line;
  for (int number = 1; std::getline(in, text_line); ++number) {
    const Line line = Split(text_line);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.kind == Line::kNotKeyValue) {
      error = where + "not key=value";
      return false;
    }
    if (line.kind != Line::kKeyValue) continue;
    const std::string value = text_line.substr(line.value_begin, line.value_end - line.value_begin);
    if (line.key == "site") read.site = value;
    if (line.key != "display") continue;
    if (value != "window" && value != "fullscreen") {
      error = where + "display is 'window' or 'fullscreen', not '" + value + "'";
      return false;
    }
    read.window = value == "window";
  }
  settings = read;
  return true;
}

std::string FormatSettings(const Settings& settings, const std::string& was) {
  const std::string display = settings.window ? "window" : "fullscreen";
  if (was.empty()) {
    std::string text = "# DAXO's settings; Alt+Enter in the game changes the display.\ndisplay=" + display + "\n";
    if (!settings.site.empty()) text += "site=" + settings.site + "\n";
    return text;
  }
  // The keys this writes, and whether a line already holds each. An empty site is
  // none given: a line of the person's own is left as it is.
  std::vector<std::pair<std::string, std::string>> values{{"display", display}};
  if (!settings.site.empty()) values.emplace_back("site", settings.site);
  std::vector<bool> written(values.size());
  std::string text;
  for (size_t start = 0; start < was.size();) {
    const size_t newline = std::min(was.find('\n', start), was.size());
    std::string line = was.substr(start, newline - start);
    const Line read = Split(line);
    for (size_t i = 0; i < values.size(); ++i) {
      if (read.kind != Line::kKeyValue || read.key != values[i].first) continue;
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
  if (!ParseSettings(text, settings, error))
    std::fprintf(stderr, "daxo: settings file %s is damaged (%s); it is ignored\n", path.c_str(), error.c_str());
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  // The file may hold lines of the player's own: what cannot be read is not replaced.
  std::string was;
  if (ReadFile(path, was) == FileRead::kFailed) {
    std::fprintf(stderr, "daxo: settings file %s could not be read; the display choice is not remembered\n",
                 path.c_str());
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings, was);
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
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
