// The computer's keys: what it may press and when, what it keeps from a person, how
// late it answers what it sees, and how its options are read.
#include <gtest/gtest.h>

#include <vector>

#include "core/frame_loop.h"
#include "core/keyboard.h"
#include "opponent/computer.h"
#include "opponent/model.h"
#include "support/test_game.h"

namespace daxo::opponent {
namespace {

constexpr int16_t kSpace = 32;

TEST(ComputerTest, ReadsSidesAndSeeds) {
  const struct {
    const char* text;
    std::optional<Level> one, two;
  } good[] = {
      {"2", {}, Level::kNormal},
      {"1:easy", Level::kEasy, {}},
      {"1:easy,2:hard", Level::kEasy, Level::kHard},
      {"2:hard,1", Level::kNormal, Level::kHard},
  };
  for (const auto& c : good) {
    ComputerOptions o;
    std::string error;
    ASSERT_TRUE(ParseSides(c.text, o, error)) << c.text << ": " << error;
    EXPECT_EQ(c.one, o.side[0]) << c.text;
    EXPECT_EQ(c.two, o.side[1]) << c.text;
  }
  for (const char* bad : {"", "3", "0:hard", "2:", "1,", ",2", "2,2", "1:easy,1:hard", "two", "2 "}) {
    ComputerOptions o;
    std::string error;
    EXPECT_FALSE(ParseSides(bad, o, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_FALSE(o.any()) << bad;
  }
  uint64_t seed = 0;
  std::string error;
  EXPECT_TRUE(ParseSeed("18446744073709551615", seed, error));
  EXPECT_EQ(18446744073709551615ull, seed);
  for (const char* bad : {"", "-1", "18446744073709551616", "1e3", " 5", "5x"})
    EXPECT_FALSE(ParseSeed(bad, seed, error)) << bad;
}

TEST(ComputerTest, KeepsItsFightersKeysFromEveryoneElse) {
  Computer computer(ComputerOptions{{std::nullopt, Level::kNormal}, 1});
  GameState s;
  const struct {
    Mode mode;
    WindowEvent event;
    bool blocked;
  } cases[] = {
      {Mode::kGame, {WindowEvent::Kind::kKeyDown, 'J'}, true},
      {Mode::kGame, {WindowEvent::Kind::kKeyUp, 'M'}, true},
      {Mode::kDemo, {WindowEvent::Kind::kKeyUp, 'O'}, true},
      {Mode::kGame, {WindowEvent::Kind::kKeyDown, 'S'}, false},
      {Mode::kGame, {WindowEvent::Kind::kKeyDown, 27}, false},
      {Mode::kGame, {WindowEvent::Kind::kClose, 0}, false},
      {Mode::kTitle, {WindowEvent::Kind::kKeyDown, 'K'}, false},  // on the title any key starts the match
  };
  for (const auto& c : cases) {
    s.MODE = c.mode;
    EXPECT_EQ(c.blocked, computer.Blocks(c.event, s)) << ModeText(c.mode) << " " << c.event.key;
  }
}

// Whole matches, the computer on both sides: it presses only during a match, never
// Escape, and what it holds at a match's end it lets go.
TEST(ComputerTest, PressesOnlyInAMatch) {
  testing::TestGame game;
  Computer computer(ComputerOptions{{Level::kHard, Level::kEasy}, 3});
  int matches = 0, presses = 0;
  std::vector<WindowEvent> events;
  game.g.AfterEachPass([&](Mode branch) {
    const GameState& s = game.s();
    events.clear();
    computer.AfterPass(s, events);
    for (const WindowEvent& e : events) {
      if (e.kind != WindowEvent::Kind::kKeyDown) continue;
      ++presses;
      EXPECT_EQ(Mode::kGame, s.MODE) << "a key pressed outside a match";
      EXPECT_NE(kEscape, e.key);
    }
    std::vector<VirtualEvent> queued(events.begin(), events.end());
    if (s.MODE == Mode::kTitle) {
      if (matches == 3) throw ProcessExit{0};
      queued.push_back({WindowEvent::Kind::kKeyDown, kSpace});
      queued.push_back({WindowEvent::Kind::kKeyUp, kSpace});
    }
    if (branch == Mode::kGameIn) ++matches;
    if (s.MODE == Mode::kDemo && s.CNT == 1) {
      for (int p = 1; p <= 2; ++p) {
        for (bool held : s.KEY[p]) EXPECT_FALSE(held) << "a key still held after the match";
      }
    }
    game.sys.QueueEvents(queued);
  });
  EXPECT_EQ(0, RunForm1(game.g));
  EXPECT_EQ(3, matches);
  EXPECT_GT(presses, 10);
}

// In a match that looks the same from either side, each side decides the same: the
// planner favours neither side (the rules' own difference aside, which these states
// do not reach).
TEST(ComputerTest, DecidesAlikeForEitherSide) {
  const struct {
    int16_t Y, JUMP, their_Y, their_JUMP, HP, their_HP;
  } cases[] = {
      {250, 0, 250, 0, 640, 640},  // both standing
      {250, 0, 250, 0, 90, 640},  // both standing, one low on HP
      {-50, 0, 250, 0, 640, 640},  // at the top over a standing opponent
      {175, 0, 200, 0, 300, 150},  // both falling
  };
  for (const auto& c : cases) {
    Keys decided[2];
    for (int p = 1; p <= 2; ++p) {
      GameState s;
      s.MODE = Mode::kGame;
      (p == 1 ? s.Y1 : s.Y2) = c.Y, (p == 1 ? s.JUMP1 : s.JUMP2) = c.JUMP, (p == 1 ? s.HP1 : s.HP2) = c.HP;
      (p == 1 ? s.Y2 : s.Y1) = c.their_Y, (p == 1 ? s.JUMP2 : s.JUMP1) = c.their_JUMP;
      (p == 1 ? s.HP2 : s.HP1) = c.their_HP;
      Chance chance(4);
      decided[p - 1] = Decide(s, p, Reading{}, true, JudgementOf(Level::kHard), chance);
    }
    EXPECT_EQ(decided[0], decided[1]) << "heights " << c.Y << " and " << c.their_Y;
  }
}

// The states of a match in which player 1 stands idle until pass `change`, then jumps
// and fires; nothing else happens.
std::vector<GameState> Match(int change, int passes) {
  GameState s;
  s.MODE = Mode::kGame;
  s.Y1 = s.Y2 = kFloor;
  s.HP1 = s.HP2 = 640;
  std::vector<GameState> states;
  for (int pass = 1; pass <= passes; ++pass) {
    SetKeys(s, 1, {pass >= change, pass >= change, false, false});
    StepMatch(s);
    states.push_back(s);
  }
  return states;
}

// With a reaction of N passes, a change first seen after pass P can change its keys
// after pass P + N at the earliest; only expert answers sooner than a person can.
TEST(ComputerTest, AnswersNoSoonerThanItsReaction) {
  constexpr int kChange = 60;
  for (Level level : kLevels) {
    const int reaction = level == Level::kAdaptive ? JudgementAt(0.5).reaction : JudgementOf(level).reaction;
    SCOPED_TRACE(std::string(NameOf(level)));
    if (level != Level::kExpert) {
      EXPECT_GE(reaction, 12);
    }
    const std::vector<GameState> calm = Match(1000, 200), busy = Match(kChange, 200);
    ComputerPlayer a(2, level, 9), b(2, level, 9);
    int first_difference = 0;
    for (size_t i = 0; i < calm.size() && !first_difference; ++i) {
      std::vector<WindowEvent> ea, eb;
      a.AfterPass(calm[i], ea);
      b.AfterPass(busy[i], eb);
      if (ea != eb) first_difference = static_cast<int>(i) + 1;
    }
    ASSERT_NE(0, first_difference) << "the change never showed in its keys";
    EXPECT_GE(first_difference, kChange + reaction);
  }
  // However far adaptive moves, it stays within a person's reach.
  for (double skill = -2; skill <= 3; skill += 0.05) EXPECT_GE(JudgementAt(skill).reaction, 12) << skill;
}

// Matches from the title, the computer on the sides `options` names and player 1
// idle where it does not, each started by Space on the `look`th pass of the title (the
// pass that draws it is the first): every key event it sent, with the pass counted
// from the match's set-up, and adaptive's skill for player 2 after each pass.
struct Sitting {
  std::vector<std::pair<int, WindowEvent>> keys;
  std::vector<std::pair<Mode, double>> skills;  // the mode and the skill, pass by pass
  std::vector<int> winners;
};
Sitting Play(const ComputerOptions& options, int matches, int look = 1) {
  testing::TestGame game;
  Computer computer(options);
  Sitting out;
  int pass = 0, set_up = 0, on_title = 0;
  std::vector<WindowEvent> events;
  game.g.AfterEachPass([&](Mode branch) {
    const GameState& s = game.s();
    ++pass;
    if (branch == Mode::kGameIn) set_up = pass;
    on_title = branch == Mode::kTitleIn ? 1 : on_title + 1;
    events.clear();
    computer.AfterPass(s, events);
    for (const WindowEvent& e : events) out.keys.emplace_back(pass - set_up, e);
    out.skills.emplace_back(s.MODE, computer.Skill(2).value_or(-9));
    if (s.MODE == Mode::kDemo && s.CNT == 0) out.winners.push_back(s.WINNER);
    std::vector<VirtualEvent> queued(events.begin(), events.end());
    if (s.MODE == Mode::kTitle) {
      if (static_cast<int>(out.winners.size()) == matches) throw ProcessExit{0};
      if (on_title >= look) {
        queued.push_back({WindowEvent::Kind::kKeyDown, kSpace});
        queued.push_back({WindowEvent::Kind::kKeyUp, kSpace});
      }
    }
    game.sys.QueueEvents(queued);
  });
  RunForm1(game.g);
  return out;
}

// Adaptive moves only once a match is over, never during one: a step down after each
// match it wins (here, all of them: nobody plays player 1).
TEST(ComputerTest, AdaptiveMovesOnlyBetweenMatches) {
  const Sitting sitting = Play(ComputerOptions{{std::nullopt, Level::kAdaptive}, 5}, 3);
  ASSERT_EQ((std::vector<int>{2, 2, 2}), sitting.winners);
  std::vector<double> moves;
  for (size_t i = 1; i < sitting.skills.size(); ++i) {
    const auto& [mode, skill] = sitting.skills[i];
    if (skill == sitting.skills[i - 1].second) continue;
    EXPECT_EQ(Mode::kDemo, mode) << "adaptive moved during a match, pass " << i + 1;
    moves.push_back(skill);
  }
  ASSERT_EQ(3u, moves.size());
  EXPECT_LT(moves[0], 0.5);
  EXPECT_LT(moves[2], moves[1]);
  EXPECT_LT(moves[1], moves[0]);
}

// One seed, one match: the same options play the same keys, pass for pass; another
// seed plays others.
TEST(ComputerTest, TheSameSeedPlaysTheSameMatch) {
  for (Level level : {Level::kNormal, Level::kAdaptive}) {
    const ComputerOptions options{{Level::kEasy, level}, 77};
    const Sitting a = Play(options, 2), b = Play(options, 2);
    SCOPED_TRACE(std::string(NameOf(level)));
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.winners, b.winners);
    ComputerOptions other = options;
    other.seed = 78;
    EXPECT_NE(a.keys, Play(other, 2).keys);
  }
}

// However long the title was on screen, a match starts alike: the same seed plays
// the same matches, key for key, at every level, and adaptive carries the same skill
// from one to the next.
TEST(ComputerTest, AMatchDoesNotDependOnHowLongTheTitleShowed) {
  for (Level level : kLevels) {
    SCOPED_TRACE(std::string(NameOf(level)));
    const ComputerOptions options{{Level::kNormal, level}, 21};
    const Sitting first = Play(options, 2, 1);
    ASSERT_EQ(2u, first.winners.size());
    for (int look : {60, 300}) {
      const Sitting later = Play(options, 2, look);
      EXPECT_EQ(first.keys, later.keys) << "Space on title pass " << look;
      EXPECT_EQ(first.winners, later.winners) << "Space on title pass " << look;
    }
  }
}

}  // namespace
}  // namespace daxo::opponent
