// The effects and the music control, against a music device whose answers the
// test sets.
#include <gtest/gtest.h>

#include <map>

#include "core/sound.h"
#include "support/test_game.h"

namespace daxo {
namespace {

// Records every music command and answers from a table (default: success).
class ScriptedMusic : public VirtualPlatform {
 public:
  // Commands missing from this table answer 0, which stands for success; a nonzero value makes
  // that one command fail.
  std::map<std::string, uint32_t> results;  // by command text
  std::string status_answer = "playing";
  std::vector<std::string> sent;

  // The command is recorded before the answer is chosen, so a failing command still shows in
  // `sent`; a status query must offer an 80-character answer buffer.
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t size) override {
    sent.push_back(command);
    if (answer) {
      EXPECT_EQ(size, 80u);
      *answer = status_answer;
    }
    const auto it = results.find(command);
    return it == results.end() ? 0 : it->second;
  }
  // The "execute " prefix keeps these commands apart from the sent ones in the same ordered list;
  // they never fail here.
  bool ExecuteMusicCommand(const std::string& command) override {
    sent.push_back("execute " + command);
    return true;
  }
};

// `sys` is declared before `g`, so it is built first and the Game is constructed over a platform
// that already exists.
struct Fixture {
  Fixture() : g(sys, Pictures::BuiltIn()) {}
  ScriptedMusic sys;
  Game g;
};

// The name is padded to a 100-character field: 9 letters plus 91 spaces.
const std::string kOpenTitle = "open TITLE.MID" + std::string(91, ' ') + " alias bgm";

// One BgmCtl call: the code and BGMON going in, the scripted answers, then the exact command
// sequence and BGMON expected after.
struct Row {
  const char* name;
  bool playing;  // BGMON before
  int16_t code;
  std::map<std::string, uint32_t> results;
  std::string answer;
  std::vector<std::string> sent;
  bool playing_after;
};

// Code 0 opens and plays, closing again if play fails; 1 stops and closes only while playing; 2
// polls only while playing. Only an answer starting with lowercase "playing" counts as still
// playing, while a short, empty or differently cased one restarts the piece. A failed status query
// changes nothing, and any other code does nothing.
TEST(BgmCtl, StateTable) {
  const Row rows[] = {
      {"closed, start", false, 0, {}, "", {kOpenTitle, "play bgm notify"}, true},
      {"closed, open fails", false, 0, {{kOpenTitle, 275}}, "", {kOpenTitle}, false},
      {"closed, play fails",
       false,
       0,
       {{"play bgm notify", 277}},
       "",
       {kOpenTitle, "play bgm notify", "execute close bgm"},
       false},
      {"closed, stop", false, 1, {}, "", {}, false},
      {"closed, poll", false, 2, {}, "", {}, false},
      {"playing, stop", true, 1, {}, "", {"execute stop bgm", "execute close bgm"}, false},
      {"playing, status fails", true, 2, {{"status bgm mode", 263}}, "stopped", {"status bgm mode"}, true},
      {"playing, still playing", true, 2, {}, "playing", {"status bgm mode"}, true},
      {"playing, longer answer", true, 2, {}, "playing now", {"status bgm mode"}, true},
      {"playing, ended",
       true,
       2,
       {},
       "stopped",
       {"status bgm mode", "execute seek bgm to start", "execute play bgm notify"},
       true},
      {"playing, paused",
       true,
       2,
       {},
       "paused",
       {"status bgm mode", "execute seek bgm to start", "execute play bgm notify"},
       true},
      {"playing, short answer",
       true,
       2,
       {},
       "play",
       {"status bgm mode", "execute seek bgm to start", "execute play bgm notify"},
       true},
      {"playing, empty answer",
       true,
       2,
       {},
       "",
       {"status bgm mode", "execute seek bgm to start", "execute play bgm notify"},
       true},
      {"playing, case differs",
       true,
       2,
       {},
       "Playing",
       {"status bgm mode", "execute seek bgm to start", "execute play bgm notify"},
       true},
      {"other code", true, 3, {}, "", {}, true},
      {"negative code", true, -1, {}, "", {}, true},
  };
  // A fresh fixture per row, so no command list or BGMON carries over between rows.
  for (const Row& r : rows) {
    Fixture f;
    f.g.state.BGMFILE.assign("TITLE.MID");
    f.g.state.BGMON = r.playing;
    f.sys.results = r.results;
    f.sys.status_answer = r.answer;
    BgmCtl(f.g, r.code);
    EXPECT_EQ(f.sys.sent, r.sent) << r.name;
    EXPECT_EQ(f.g.state.BGMON, r.playing_after) << r.name;
  }
}

// With no file name assigned, none of the three codes sends anything, even while BGMON says
// playing.
TEST(BgmCtl, NothingIsSentBeforeAPieceIsNamed) {
  for (const int16_t code : {int16_t{0}, int16_t{1}, int16_t{2}}) {
    Fixture f;
    f.g.state.BGMON = true;
    BgmCtl(f.g, code);
    EXPECT_TRUE(f.sys.sent.empty()) << code;
  }
}

// 120 letters go in, and only the first 100 reach the open command, the same field width as
// kOpenTitle's padding.
TEST(BgmCtl, LongNamesAreCutToTheField) {
  Fixture f;
  f.g.state.BGMFILE.assign(std::string(120, 'X'));
  BgmCtl(f.g, 0);
  ASSERT_FALSE(f.sys.sent.empty());
  EXPECT_EQ(f.sys.sent[0], "open " + std::string(100, 'X') + " alias bgm");
}

TEST(PlayWav, JoinsTheProgramFolderAndTheName) {
  testing::TestGame t;
  PlayWav(t.g, "\\DAXO2.WAV");
  EXPECT_EQ(t.sys.TakeWav(), std::vector<std::string>{"\\DAXO2.WAV"});
}

}  // namespace
}  // namespace daxo
