// The game's music commands on their way to the media control interface.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "backends/win32/music_commands.h"

namespace daxo::win32 {
namespace {

// The open command exactly as the game sends it: the name padded to 100 characters.
std::string GameOpen(const std::string& name) {
  // The name must be at most 100 characters. For example, "TITLE.MID" has 9, so 91 spaces follow
  // it before " alias bgm".
  return "open " + name + std::string(100 - name.size(), ' ') + " alias bgm";
}

struct Files {
  std::set<std::string> present;
  // Used as the file-exists check, this matches whole strings only, so a path counts as present
  // only if it is built exactly as listed.
  bool operator()(const std::string& path) const { return present.count(path) > 0; }
};

TEST(Win32MusicCommands, BareNameIsLookedUpInTheCurrentFolderThenTheProgramFolder) {
  const std::string folder = "C:\\Games\\DAXO";
  const struct {
    const char* what;
    std::set<std::string> files;
    std::string expected;
  } cases[] = {
      {"in the current folder: left for the system",
       {"TITLE.MID", "C:\\Games\\DAXO\\TITLE.MID"},
       GameOpen("TITLE.MID")},
      {"only beside the program: its full path, quoted",
       {"C:\\Games\\DAXO\\TITLE.MID"},
       "open \"C:\\Games\\DAXO\\TITLE.MID\" alias bgm"},
      {"nowhere: unchanged, the open fails as it would", {}, GameOpen("TITLE.MID")},
  };
  for (const auto& c : cases) {
    // Where the file is found in the current folder, or nowhere, the padded command passes through
    // unchanged. Only a file found beside the program is rebuilt, as a quoted full path without
    // the padding.
    EXPECT_EQ(ResolveOpenCommand(GameOpen("TITLE.MID"), folder, Files{c.files}), c.expected) << c.what;
  }
}

TEST(Win32MusicCommands, FolderWithSpacesStaysOneWord) {
  const std::string folder = "C:\\Program Files\\DAXO Game";
  EXPECT_EQ(ResolveOpenCommand(GameOpen("GAME.MID"), folder, Files{{folder + "\\GAME.MID"}}),
            "open \"C:\\Program Files\\DAXO Game\\GAME.MID\" alias bgm");
}

TEST(Win32MusicCommands, OtherCommandsAndNamesWithAFolderPassUnchanged) {
  // These paths exist for any folder-joined form of the names below, so the unchanged output comes
  // from the command's shape and not from a missing file.
  const Files everything{{"C:\\Games\\TITLE.MID", "C:\\Games\\D:\\x.mid", "C:\\Games\\\"x.mid\""}};
  for (const std::string& command : {std::string("play bgm notify"), std::string("status bgm mode"),
                                     std::string("close bgm"), std::string("open  alias bgm"), GameOpen("D:\\x.mid"),
                                     GameOpen("music/x.mid"), GameOpen("\"x.mid\""), std::string("open TITLE.MID")}) {
    // Other verbs, an empty name, a drive, a slash, a quoted name and an open without an alias are
    // all returned exactly as given.
    EXPECT_EQ(ResolveOpenCommand(command, "C:\\Games", everything), command);
  }
}

}  // namespace
}  // namespace daxo::win32
