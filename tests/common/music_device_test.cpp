// The music device's answers to the game's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/common/music_device.h"
#include "backends/virtual/virtual_platform.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

// A piece that plays until told to stop or until the test ends it.
class FakePlayer : public MusicPlayer {
 public:
  // The test reads loaded to see which path the device chose, so it shows both the folder search
  // and the slash join. Unload empties it, which is how closing is checked.
  std::string loaded;
  bool playing = false;
  // Setting fail_play makes Play report failure and leave playing false. Play still counts the
  // attempt in plays.
  bool fail_play = false;
  int plays = 0;
  bool Load(const std::string& path) override {
    loaded = path;
    return true;
  }
  void Unload() override { loaded.clear(); }
  // Every call counts, failed ones included. One open, then play, end, seek and play again gives
  // exactly 2.
  bool Play() override {
    ++plays;
    playing = !fail_play;
    return !fail_play;
  }
  // The device's status answer follows this flag. The test clears it by hand to stand for a piece
  // reaching its end.
  bool Playing() override { return playing; }
  void Stop() override { playing = false; }
  void Rewind() override {}
};

// Builds a fresh tree under the temporary folder, named by process id, with "here" and "program"
// subfolders. TITLE.MID is only in "program" and GAME.MID is in both, so the chosen path shows the
// search order.
struct Folders {
  Folders() {
    base = fs::temp_directory_path() / ("daxo-music-test-" + std::to_string(::getpid()));
    // Clearing first means files left by an earlier run with the same process id cannot change
    // what is found.
    fs::remove_all(base);
    fs::create_directories(base / "here");
    fs::create_directories(base / "program");
    std::ofstream(base / "program" / "TITLE.MID") << "MThd";
    std::ofstream(base / "here" / "GAME.MID") << "MThd";
    std::ofstream(base / "program" / "GAME.MID") << "MThd";
  }
  // Removing the tree on scope exit gives each test its own files.
  ~Folders() { fs::remove_all(base); }
  // The list order is the search order, "here" before "program". The GAME.MID reopen expects the
  // "here" copy because of it.
  std::vector<std::string> list() const { return {(base / "here").string(), (base / "program").string()}; }
  fs::path base;
};

// One alias goes through a whole life: open, status, play, the piece ending, seek, replay, stop,
// close, and a reopen under the same alias.
TEST(MusicDevice, AnswersTheGamesCommands) {
  Folders f;
  FakePlayer player;
  MusicDevice device(player, f.list());
  // Starting with junk shows that a status answer replaces the string rather than adding to it.
  std::string answer = "junk";
  // Any run of spaces between the words, as the padded file name gives.
  EXPECT_EQ(device.Send("open TITLE.MID" + std::string(91, ' ') + " alias bgm", nullptr), 0u);
  // The folder and the name joined with a slash, which every system here takes.
  EXPECT_EQ(player.loaded, (f.base / "program").string() + "/TITLE.MID");
  // Right after open, with Play never called, the player reports not playing, so the answer is
  // "stopped".
  EXPECT_EQ(device.Send("status bgm mode", &answer), 0u);
  EXPECT_EQ(answer, "stopped");
  EXPECT_EQ(device.Send("play bgm notify", nullptr), 0u);
  EXPECT_EQ(device.Send("status bgm mode", &answer), 0u);
  EXPECT_EQ(answer, "playing");
  // Status reads the player each time, so the change shows at once with no command in between.
  player.playing = false;  // the piece ends
  EXPECT_EQ(device.Send("status bgm mode", &answer), 0u);
  EXPECT_EQ(answer, "stopped");
  EXPECT_EQ(device.Send("seek bgm to start", nullptr), 0u);
  EXPECT_EQ(device.Send("play bgm notify", nullptr), 0u);
  EXPECT_EQ(player.plays, 2);
  EXPECT_EQ(device.Send("stop bgm", nullptr), 0u);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(device.Send("close bgm", nullptr), 0u);
  EXPECT_TRUE(player.loaded.empty());
  // Closed: the alias is gone, and free for the next open.
  EXPECT_EQ(device.Send("status bgm mode", &answer), mci_error::kInvalidDeviceName);
  // Open succeeds with the same alias because close freed it. GAME.MID exists in both folders, and
  // the first folder in the list wins.
  EXPECT_EQ(device.Send("open GAME.MID alias bgm", nullptr), 0u);
  EXPECT_EQ(player.loaded, (f.base / "here").string() + "/GAME.MID");  // the current folder first
}

// Each listed case runs on a fresh device with nothing open. Every command naming bgm therefore
// fails as an unknown device. "dance bgm" fails that way too, so the alias is looked up before the
// verb.
TEST(MusicDevice, Errors) {
  Folders f;
  struct Case {
    const char* command;
    uint32_t error;
  };
  // Open without an alias gives missing parameter even though the file exists. An empty command is
  // unrecognized.
  const Case cases[] = {
      {"open NOSUCH.MID alias bgm", mci_error::kFileNotFound},
      {"open TITLE.MID", mci_error::kMissingParameter},
      {"play bgm notify", mci_error::kInvalidDeviceName},
      {"status bgm mode", mci_error::kInvalidDeviceName},
      {"seek bgm to start", mci_error::kInvalidDeviceName},
      {"stop bgm", mci_error::kInvalidDeviceName},
      {"close bgm", mci_error::kInvalidDeviceName},
      {"", mci_error::kUnrecognizedCommand},
      {"dance bgm", mci_error::kInvalidDeviceName},
  };
  // A new player and device per case, so no alias carries over between cases.
  for (const Case& c : cases) {
    FakePlayer player;
    MusicDevice device(player, f.list());
    std::string answer;
    EXPECT_EQ(device.Send(c.command, &answer), c.error) << c.command;
    // Every error code these commands give has some text for the user.
    EXPECT_FALSE(MusicDevice::ErrorText(c.error).empty());
  }
  FakePlayer player;
  MusicDevice device(player, f.list());
  ASSERT_EQ(device.Send("open TITLE.MID alias bgm", nullptr), 0u);
  // A second open under a held alias fails even for a different file. With bgm now open, "dance
  // bgm" gets past the name and fails on its verb.
  EXPECT_EQ(device.Send("open GAME.MID alias bgm", nullptr), mci_error::kDuplicateAlias);
  EXPECT_EQ(device.Send("play other", nullptr), mci_error::kInvalidDeviceName);
  EXPECT_EQ(device.Send("dance bgm", nullptr), mci_error::kUnrecognizedCommand);
  player.fail_play = true;
  // The player's failure reaches the caller as some nonzero code; which one is left open.
  EXPECT_NE(device.Send("play bgm notify", nullptr), 0u);
}

TEST(MusicDevice, PlatformCallsCutTheAnswerAndTellEachFailureOnce) {
  Folders f;
  FakePlayer player;
  MusicDevice device(player, f.list());
  ASSERT_EQ(device.Send("open TITLE.MID alias bgm", nullptr), 0u);
  std::string answer;
  // The buffer size includes the terminating zero. A size of 4 leaves three characters, so
  // "stopped" comes back as "sto".
  EXPECT_EQ(device.SendCommand("status bgm mode", &answer, 4), 0u);
  EXPECT_EQ(answer, "sto");  // what fits a buffer of 4 with its zero
  std::vector<std::string> told;
  const auto tell = [&told](const std::string& message) { told.push_back(message); };
  player.fail_play = true;
  // Three polls with the same failing command yield one message, so a game that retries every
  // frame does not flood the log.
  for (int poll = 0; poll < 3; ++poll) EXPECT_FALSE(device.ExecuteCommand("play bgm notify", tell));
  // A different command is a new failure and is told even while the earlier one repeats.
  EXPECT_FALSE(device.ExecuteCommand("play other", tell));
  // Success returns true and tells nothing.
  EXPECT_TRUE(device.ExecuteCommand("stop bgm", tell));
  EXPECT_EQ(told, (std::vector<std::string>{"music command \"play bgm notify\" failed: the device cannot play",
                                            "music command \"play other\" failed: no such device is open"}));
}

// The replay runner's platform answers as the real program's device: it is the same one.
TEST(MusicDevice, VirtualPlatformAnswersAlike) {
  // Files named in missing are treated as absent by the virtual platform, so opening GAME.MID
  // fails as file not found.
  VirtualPlatform::Options options;
  options.missing = {"GAME.MID"};
  VirtualPlatform sys(options);
  std::string answer;
  EXPECT_EQ(sys.SendMusicCommand("open GAME.MID alias bgm", nullptr, 0), mci_error::kFileNotFound);
  EXPECT_EQ(sys.SendMusicCommand("open TITLE.MID" + std::string(91, ' ') + " alias bgm", nullptr, 0), 0u);
  EXPECT_EQ(sys.SendMusicCommand("play bgm notify", nullptr, 0), 0u);
  // 80 is room for the whole answer, so nothing is cut.
  EXPECT_EQ(sys.SendMusicCommand("status bgm mode", &answer, 80), 0u);
  EXPECT_EQ(answer, "playing");
  EXPECT_EQ(sys.SendMusicCommand("play other", nullptr, 0), mci_error::kInvalidDeviceName);
  // The alias is held by the TITLE.MID open, not by the earlier failed GAME.MID open, so the
  // duplicate error comes from that.
  EXPECT_EQ(sys.SendMusicCommand("open GAME.MID alias bgm", nullptr, 0), mci_error::kDuplicateAlias);
  // After seeking to the start, status answers "stopped" though the piece was playing, so seek
  // leaves the piece stopped.
  EXPECT_TRUE(sys.ExecuteMusicCommand("seek bgm to start"));
  EXPECT_EQ(sys.SendMusicCommand("status bgm mode", &answer, 80), 0u);
  EXPECT_EQ(answer, "stopped");
}

}  // namespace
}  // namespace daxo
