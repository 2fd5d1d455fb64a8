#include "app/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace daxo::app {
namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

bool ParseSettings(const std::string& text, Settings& settings, std::string& error) {
  Settings read = settings;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    const std::string where = "line " + std::to_string(number) + ": ";
    if (equals == std::string::npos || equals == 0) {
      error = where + "not key=value";
      return false;
    }
    const std::string key = Trim(line.substr(0, equals)), value = Trim(line.substr(equals + 1));
    if (key == "display") {
      if (value != "window" && value != "fullscreen") {
        error = where + "display is 'window' or 'fullscreen', not '" + value + "'";
        return false;
      }
      read.window = value == "window";
    }
  }
  settings = read;
  return true;
}

std::string FormatSettings(const Settings& settings) {
  return std::string("# DAXO's settings; Alt+Enter in the game changes the display.\n") +
         "display=" + (settings.window ? "window" : "fullscreen") + "\n";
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
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in && status.type() == std::filesystem::file_type::regular) text << in.rdbuf();
  if (!in || in.bad() || status.type() != std::filesystem::file_type::regular) {
    std::fprintf(stderr, "daxo: settings file %s could not be read; it is ignored\n", path.c_str());
    return;
  }
  std::string error;
  if (!ParseSettings(text.str(), settings, error))
    std::fprintf(stderr, "daxo: settings file %s is damaged (%s); it is ignored\n", path.c_str(), error.c_str());
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings);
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
