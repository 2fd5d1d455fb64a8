// The key handlers: Escape everywhere, starting a match from the title, and the
// eight held-key flags.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/test_game.h"

namespace daxo {
namespace {

using testing::TestGame;

// Includes kNone, so the handlers are also tried with no mode at all.
const Mode kModes[] = {Mode::kTitleIn, Mode::kTitle, Mode::kGameIn, Mode::kGame, Mode::kDemo, Mode::kNone};

// A held-key flag lives at KEY[player][action], with player 1 or 2 and action 0 to 3.
struct Letter {
  int16_t code;
  int player;
  int action;
};
constexpr Letter kLetters[] = {{'Q', 1, 0}, {'A', 1, 1}, {'Z', 1, 2}, {'S', 1, 3},
                               {'O', 2, 0}, {'J', 2, 1}, {'K', 2, 2}, {'M', 2, 3}};

// Counts every true flag in every row of KEY.
int HeldCount(const GameState& s) {
  int n = 0;
  for (const auto& row : s.KEY)
    for (bool held : row) n += held;
  return n;
}

// Escape must throw ProcessExit with status 0 in every mode and under both waits. It stops then
// closes the music, shows the cursor, unloads the window and leaves MODE as it was.
TEST(KeyDown, EscapeEndsTheProgramInEveryMode) {
  for (const Mode mode : kModes) {
    for (const int16_t waitms : {int16_t{15}, int16_t{800}}) {
      TestGame t;
      t.s().MODE = mode;
      t.s().WAITMS = waitms;
      t.s().BGMFILE.assign("TITLE.MID");
      t.s().BGMON = true;
      // A music alias is opened so there is something to stop, and the record is then emptied so
      // only Escape's commands are compared.
      t.sys.SendMusicCommand("open TITLE.MID alias bgm", nullptr, 0);
      t.sys.TakeMci();
      try {
        Form_KeyDown(t.g, 27, 0);
        ADD_FAILURE() << "Escape did not end the program in mode " << ModeText(mode);
      } catch (const ProcessExit& e) {
        EXPECT_EQ(e.status, 0);
      }
      EXPECT_EQ(t.sys.TakeMci(), (std::vector<std::string>{"stop bgm", "close bgm"})) << ModeText(mode);
      EXPECT_EQ(t.sys.TakeDisplay().back(), "cursor show") << ModeText(mode);
      EXPECT_TRUE(t.sys.window_unloaded());
      EXPECT_EQ(t.s().MODE, mode);  // nothing else happened
    }
  }
}

// During the 800 ms title hold no code starts a match. Once the wait is 15, any listed code moves
// kTitle to kGameIn without setting a flag. A second key then finds kGameIn and changes nothing.
TEST(KeyDown, StartsAMatchFromTheTitleOnlyAfterTheHold) {
  // Letters, digits, function keys and lone modifiers all count.
  for (const int16_t code : {int16_t{'A'}, int16_t{'1'}, int16_t{16}, int16_t{17}, int16_t{18}, int16_t{112},
                             int16_t{32}, int16_t{13}, int16_t{96}, int16_t{255}}) {
    TestGame t;
    t.s().MODE = Mode::kTitle;
    t.s().WAITMS = 800;
    Form_KeyDown(t.g, code, 0);
    EXPECT_EQ(t.s().MODE, Mode::kTitle) << "code " << code << " started a match during the hold";
    t.s().WAITMS = 15;
    Form_KeyDown(t.g, code, 0);
    EXPECT_EQ(t.s().MODE, Mode::kGameIn) << "code " << code;
    EXPECT_EQ(t.s().WAITMS, 15);
    EXPECT_EQ(HeldCount(t.s()), 0) << "a title key set a flag";
    Form_KeyDown(t.g, code, 0);  // a second key in the same wait finds "GAMEIN"
    EXPECT_EQ(t.s().MODE, Mode::kGameIn);
  }
}

// Only kGame sets a letter's flag. The wait is 800 so a title key cannot move to kGameIn first.
TEST(KeyDown, LettersSetTheirOwnFlagOnlyInAMatch) {
  for (const Letter& l : kLetters) {
    for (const Mode mode : kModes) {
      TestGame t;
      t.s().MODE = mode;
      t.s().WAITMS = 800;  // so the title does not start a match
      Form_KeyDown(t.g, l.code, 0);
      const bool in_match = mode == Mode::kGame;
      EXPECT_EQ(t.s().KEY[l.player][l.action], in_match) << char(l.code) << " in " << ModeText(mode);
      EXPECT_EQ(HeldCount(t.s()), in_match ? 1 : 0) << char(l.code) << " in " << ModeText(mode);
    }
  }
}

// Every code from 0 to 255 other than Escape and the eight letters, plus values outside that
// range, must leave all flags clear and MODE at kGame.
TEST(KeyDown, OtherCodesSetNoFlag) {
  TestGame t;
  t.s().MODE = Mode::kGame;
  // Keypad digits, lower-case character codes (which are function keys here), and the rest.
  for (int code = 0; code <= 255; ++code) {
    // Escape is left out because it ends the program by throwing.
    if (code == 27) continue;
    bool letter = false;
    for (const Letter& l : kLetters) letter |= l.code == code;
    if (!letter) Form_KeyDown(t.g, static_cast<int16_t>(code), 0);
  }
  for (const int16_t code : {int16_t{-1}, int16_t{256}, int16_t{'q' + 256}, int16_t{32767}, int16_t{-32768}})
    Form_KeyDown(t.g, code, 0);
  EXPECT_EQ(HeldCount(t.s()), 0);
  EXPECT_EQ(t.s().MODE, Mode::kGame);
}

// Each run starts with all eight flags set. Key-up clears just the letter's own flag in any mode;
// Escape and other keys on key-up change nothing.
TEST(KeyUp, ClearsTheFlagInEveryMode) {
  for (const Letter& l : kLetters) {
    for (const Mode mode : kModes) {
      TestGame t;
      for (int p = 1; p <= 2; ++p)
        for (bool& held : t.s().KEY[p]) held = true;
      t.s().MODE = mode;
      Form_KeyUp(t.g, l.code, 0);
      EXPECT_FALSE(t.s().KEY[l.player][l.action]) << char(l.code) << " in " << ModeText(mode);
      EXPECT_EQ(HeldCount(t.s()), 7) << "key-up of " << char(l.code) << " touched another flag";
      Form_KeyUp(t.g, 27, 0);  // Escape does nothing on key-up
      Form_KeyUp(t.g, 'X', 0);
      EXPECT_EQ(HeldCount(t.s()), 7);
    }
  }
}

// Three rounds of all eight letters, the last argument 0 then 1, leave each flag set once. One
// key-up then clears only its own flag.
TEST(KeyDown, AutomaticRepeatAndAllEightAtOnce) {
  TestGame t;
  t.s().MODE = Mode::kGame;
  for (int repeat = 0; repeat < 3; ++repeat)
    for (const Letter& l : kLetters) Form_KeyDown(t.g, l.code, repeat ? 1 : 0);
  EXPECT_EQ(HeldCount(t.s()), 8);
  Form_KeyUp(t.g, 'S', 0);
  EXPECT_FALSE(t.s().KEY[1][3]);
  EXPECT_EQ(HeldCount(t.s()), 7);
}

}  // namespace
}  // namespace daxo
