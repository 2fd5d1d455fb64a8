// The settings file: what it reads, what counts as damaged, what a write keeps, and the file itself.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/desktop_program.h"
#include "app/key_bindings.h"
#include "app/options.h"
#include "app/run_game.h"

namespace daxo::app {
namespace {

namespace fs = std::filesystem;

TEST(Settings, WhatALineMeans) {
  const struct {
    const char* text;
    bool ok;
    bool window;
    const char* error;
  } cases[] = {
      {"", true, false, ""},
      {"display=window\n", true, true, ""},
      {"# mine\n\n  display = window  \r\n", true, true, ""},
      {"display=fullscreen\n", true, false, ""},
      {"volume=11\ndisplay=window\n", true, true, ""},  // a key of a newer version
      {"display=window\ngarbage\n", false, false, "line 2: not key=value"},
      {"display=sideways\n", false, false, "line 1: display is 'window' or 'fullscreen', not 'sideways'"},
      {"=window\n", false, false, "line 1: not key=value"},
  };
  for (const auto& c : cases) {
    Settings s;
    std::string error;
    EXPECT_EQ(ParseSettings(c.text, s, error), c.ok) << c.text;
    EXPECT_EQ(s.window, c.window) << c.text;  // a damaged file changes nothing
    EXPECT_EQ(error, c.error) << c.text;
  }
  for (bool window : {false, true}) {
    Settings s{window, "", std::nullopt}, back{!window, "", std::nullopt};
    std::string error;
    ASSERT_TRUE(ParseSettings(FormatSettings(s), back, error)) << error;
    EXPECT_EQ(back.window, window);
  }
}

// What the game writes into a file as it was: every line but the display's stays.
TEST(Settings, WritingKeepsTheRest) {
  const struct {
    const char* was;
    bool window;
    const char* written;
    bool reads;  // the written file reads back as the choice
  } cases[] = {
      {"", true, "# DAXO's settings; Alt+Enter in the game changes the display.\ndisplay=window\n", true},
      {"# mine\ncolour=blue\n\ndisplay=fullscreen\nvolume=11\n", true,
       "# mine\ncolour=blue\n\ndisplay=window\nvolume=11\n", true},
      {"  display = fullscreen  \r\n", true, "  display = window  \r\n", true},  // only the value is touched
      {"display=\n", true, "display=window\n", true},
      {"colour=blue", true, "colour=blue\ndisplay=window\n", true},  // no newline at the end
      {"colour=blue\r\n", false, "colour=blue\r\ndisplay=fullscreen\r\n", true},  // the file's own line endings
      {"\n", false, "\ndisplay=fullscreen\n", true},
      {"Display=window\n", false, "Display=window\ndisplay=fullscreen\n", true},  // another key: case counts
      // Every display line the reader sees, none it passes over.
      {"display=window\n# display=window\ndisplay=sideways\n", false,
       "display=fullscreen\n# display=window\ndisplay=fullscreen\n", true},
      // A damaged line is the person's to mend: it stays, and the reader still names it.
      {"garbage\ndisplay=window\n", false, "garbage\ndisplay=fullscreen\n", false},
  };
  for (const auto& c : cases) {
    const std::string written = FormatSettings(Settings{c.window, "", std::nullopt}, c.was);
    EXPECT_EQ(written, c.written) << c.was;
    Settings back{!c.window, "", std::nullopt};
    std::string error;
    EXPECT_EQ(ParseSettings(written, back, error), c.reads) << c.was;
    EXPECT_EQ(back.window, c.reads ? c.window : !c.window) << c.was;
  }
}

// The page's site is remembered beside the display: each value lands on its own line,
// and the display's switch (which knows no site) leaves a site line alone.
TEST(Settings, SiteIsKeptBesideTheDisplay) {
  const std::string with_site =
      FormatSettings(Settings{true, "https://example.org/daxo/", std::nullopt}, "# mine\ndisplay=fullscreen\n");
  EXPECT_EQ(with_site, "# mine\ndisplay=window\nsite=https://example.org/daxo/\n");
  EXPECT_EQ(FormatSettings(Settings{false, "", std::nullopt}, with_site),
            "# mine\ndisplay=fullscreen\nsite=https://example.org/daxo/\n");
  EXPECT_EQ(FormatSettings(Settings{true, "http://127.0.0.1:8000/", std::nullopt}, with_site),
            "# mine\ndisplay=window\nsite=http://127.0.0.1:8000/\n");
  Settings read{false, "", std::nullopt};
  std::string error;
  ASSERT_TRUE(ParseSettings(with_site, read, error)) << error;
  EXPECT_EQ(read.site, "https://example.org/daxo/");
  EXPECT_TRUE(read.window);
}

// The fighters' key lines: each is read on its own, from the usual keys, and one that
// cannot be used is told and left out, with nothing else lost.
TEST(Settings, KeyLines) {
  const struct {
    const char* text;
    std::vector<std::pair<Place, int16_t>> keys;  // what differs from the usual keys
    std::vector<std::string> notes;
  } cases[] = {
      {"p1-jump=W\n", {{{1, Action::kJump}, 'W'}}, {}},
      {"  p2-down = space \r\np1-up=w\n", {{{2, Action::kDown}, 32}, {{1, Action::kUp}, 'W'}}, {}},
      {"p1-jump=none\n", {{{1, Action::kJump}, 0}}, {}},
      // Written whole, two keys swapped: nothing to tell.
      {"p1-jump=S\np1-straight=Q\np1-up=A\np1-down=Z\np2-jump=O\np2-straight=J\np2-up=K\np2-down=M\n",
       {{{1, Action::kJump}, 'S'}, {{1, Action::kStraight}, 'Q'}},
       {}},
      {"p1-jump=S\n",
       {{{1, Action::kJump}, 'S'}, {{1, Action::kStraight}, 0}},
       {"line 1: p1-jump: S is p1-straight's too; p1-straight has no key now"}},
      {"p1-jump=W\np2-jump=W\n",
       {{{2, Action::kJump}, 'W'}, {{1, Action::kJump}, 0}},
       {"line 2: p2-jump: W is p1-jump's too; p1-jump has no key now"}},
      {"p1-jump=Esc\np1-up=F1\np2-up=Enter\np2-down=alt\ndisplay=window\n",
       {},
       {"line 1: p1-jump: Esc cannot be given to an action (Escape, Enter, F1 and Alt are the game's own); the line "
        "is left out",
        "line 2: p1-up: F1 cannot be given to an action (Escape, Enter, F1 and Alt are the game's own); the line is "
        "left out",
        "line 3: p2-up: Enter cannot be given to an action (Escape, Enter, F1 and Alt are the game's own); the line "
        "is left out",
        "line 4: p2-down: Alt cannot be given to an action (Escape, Enter, F1 and Alt are the game's own); the line "
        "is left out"}},
      {"p1-jump=W\np1-jump=\xc3\xa9t\xc3\xa9\np2-up=\np1-down=\x01\n",
       {{{1, Action::kJump}, 'W'}},
       {"line 2: p1-jump: no key is called '\xc3\xa9t\xc3\xa9'; the line is left out",
        "line 3: p2-up: no key is called ''; the line is left out",
        "line 4: p1-down: no key is called '\x01'; the line is left out"}},
      {"P1-JUMP=W\np3-jump=W\n", {}, {}},  // not the game's: another version's, passed over
  };
  for (const auto& c : cases) {
    Settings s;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(ParseSettings(c.text, s, error, &notes)) << c.text << ": " << error;
    KeyBindings expected = KeyBindings::Usual();
    for (const auto& [place, key] : c.keys) {
      expected.Clear(place);
      if (key) expected.Assign(place, key);
    }
    EXPECT_EQ(expected, s.keys.value_or(KeyBindings::Usual())) << c.text;
    EXPECT_EQ(c.notes, notes) << c.text;
    // A key line left out loses nothing else.
    EXPECT_EQ(std::string(c.text).find("display=window") != std::string::npos, s.window) << c.text;
  }
}

// Keys written into a file keep the rest of it, and read back as written.
TEST(Settings, KeysWrittenReadBack) {
  KeyBindings keys = KeyBindings::Usual();
  keys.Assign({1, Action::kJump}, 'W');
  keys.Assign({2, Action::kUp}, 'O');  // player 2's jump is left with none
  const std::string written =
      FormatSettings(Settings{true, "", keys}, "# mine\ncolour=blue\np1-jump=Q\np1-jump = X  \ndisplay=fullscreen\n");
  EXPECT_EQ(written,
            "# mine\ncolour=blue\np1-jump=W\np1-jump = W  \ndisplay=window\np1-straight=S\np1-up=A\np1-down=Z\n"
            "p2-jump=none\np2-straight=J\np2-up=O\np2-down=M\n");
  Settings back;
  std::string error;
  std::vector<std::string> notes;
  ASSERT_TRUE(ParseSettings(written, back, error, &notes)) << error;
  EXPECT_EQ(keys, back.keys);
  EXPECT_TRUE(notes.empty()) << notes.front();
  // The display's switch knows no keys: the key lines stay as they are.
  std::string switched = written;
  switched.replace(switched.find("display=window"), 14, "display=fullscreen");
  EXPECT_EQ(FormatSettings(Settings{false, "", std::nullopt}, written), switched);
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("daxo-settings-" + std::to_string(std::random_device()()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Loads `path` into settings that start as a window; what reached standard error.
  std::string Load(const fs::path& path, Settings& s) {
    s.window = true;
    ::testing::internal::CaptureStderr();
    LoadSettings(path.string(), s);
    return ::testing::internal::GetCapturedStderr();
  }
  fs::path dir_;
};

TEST_F(SettingsFile, MissingDamagedUnreadableWrittenAndReadBack) {
  Settings s;
  EXPECT_EQ(Load(dir_ / "none.ini", s), "");
  EXPECT_TRUE(s.window);

  std::ofstream(dir_ / "damaged.ini") << "display=fullscreen\n\x01\x02 binary junk\n";
  std::string err = Load(dir_ / "damaged.ini", s);
  EXPECT_TRUE(s.window);
  EXPECT_NE(err.find("damaged.ini is damaged (line 2: not key=value); it is ignored\n"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";

  fs::create_directory(dir_ / "folder.ini");
  err = Load(dir_ / "folder.ini", s);
  EXPECT_TRUE(s.window);
  EXPECT_NE(err.find("folder.ini could not be read; it is ignored"), std::string::npos) << err;

  // Written into folders that do not exist yet, and read back.
  const fs::path path = dir_ / "config" / "daxo" / "settings.ini";
  ASSERT_TRUE(SaveSettings(path.string(), Settings{false, "", std::nullopt}));
  EXPECT_EQ(Load(path, s), "");
  EXPECT_FALSE(s.window);
  ASSERT_TRUE(SaveSettings(path.string(), Settings{true, "", std::nullopt}));
  s.window = false;
  LoadSettings(path.string(), s);
  EXPECT_TRUE(s.window);
  EXPECT_FALSE(fs::exists(path.string() + ".new"));

  // A settings path that is there but cannot be read is not replaced.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings((dir_ / "folder.ini").string(), Settings{true, "", std::nullopt}));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("folder.ini could not be read; the display choice"),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));

  // A folder that cannot be made: told, and nothing else happens.
  std::ofstream(dir_ / "file") << "x";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings((dir_ / "file" / "daxo" / "settings.ini").string(), Settings{true, "", std::nullopt}));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be written"), std::string::npos);
}

// Sets or (with null) removes a variable for the rest of the test, then puts it back.
class Variable {
 public:
  explicit Variable(const char* name) : name_(name) {
    const char* was = std::getenv(name);
    if (was) was_ = was;
  }
  ~Variable() { Set(was_ ? was_->c_str() : nullptr); }
  void Set(const char* value) const {
#ifdef _WIN32
    _putenv_s(name_, value ? value : "");
#else
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
#endif
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Alt+Enter, as the desktop programs remember it: the file a person wrote keeps every
// byte but the display's value.
TEST_F(SettingsFile, AltEnterKeepsWhatAPersonWrote) {
#ifdef _WIN32
  Variable folder("APPDATA");
#else
  Variable folder("XDG_CONFIG_HOME");
#endif
  folder.Set(dir_.string().c_str());
  const fs::path path = dir_ / "daxo" / "settings.ini";
  fs::create_directories(path.parent_path());
  const std::string mine = "# my own note\r\n\n  colour = blue\ndisplay=fullscreen\n# the end, no newline";
  std::ofstream(path, std::ios::binary) << mine;
  const auto read = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  const DisplayChoice display = DesktopProgram({}).display(Options{});
  EXPECT_FALSE(display.windowed);
  display.remember(true);
  EXPECT_EQ(read(), "# my own note\r\n\n  colour = blue\ndisplay=window\n# the end, no newline");
  EXPECT_TRUE(DesktopProgram({}).display(Options{}).windowed) << "the next start";
  display.remember(false);
  EXPECT_EQ(read(), mine);
  EXPECT_FALSE(fs::exists(path.string() + ".new"));
}

TEST(Settings, WhereTheFileLives) {
#ifdef _WIN32
  Variable appdata("APPDATA");
  appdata.Set("C:\\Users\\player\\AppData\\Roaming");
  EXPECT_EQ(SettingsPath(), "C:\\Users\\player\\AppData\\Roaming\\daxo\\settings.ini");
  appdata.Set(nullptr);
  EXPECT_EQ(SettingsPath(), "");
#else
  Variable home("HOME"), config("XDG_CONFIG_HOME");
  home.Set("/home/player");
  config.Set("/cfg");
  EXPECT_EQ(SettingsPath(), "/cfg/daxo/settings.ini");
  config.Set("relative");  // not an absolute path: passed over, as the convention says
  EXPECT_EQ(SettingsPath(), "/home/player/.config/daxo/settings.ini");
  config.Set(nullptr);
  EXPECT_EQ(SettingsPath(), "/home/player/.config/daxo/settings.ini");
  home.Set(nullptr);
  EXPECT_EQ(SettingsPath(), "");
#endif
}

}  // namespace
}  // namespace daxo::app
