// The yardstick the computer's levels are measured against: a reactive player that is
// as late as a person and aims by what it sees, and the tricks' keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opponent/model.h"
#include "opponent/people.h"

namespace daxo::opponent {
namespace {

// A match in which player 1 stands on the floor at `y1` and, from pass `fire` on,
// fires straight; player 2 stands on the floor.
std::vector<GameState> Match(int16_t y1, int fire, int passes) {
  GameState s;
  s.MODE = Mode::kGame;
  s.Y1 = y1, s.Y2 = kFloor;
  s.HP1 = s.HP2 = 640;
  std::vector<GameState> states;
  for (int pass = 1; pass <= passes; ++pass) {
    s.Y1 = y1;  // held in place: only the missiles move
    SetKeys(s, 1, {false, pass >= fire, false, false});
    StepMatch(s);
    s.HP2 = 640;
    states.push_back(s);
  }
  return states;
}

// A missile launched in pass 60 shows in its keys no sooner than its reaction allows,
// and then it jumps: the missile's path ends in its body.
TEST(ReactivePlayerTest, SeesLateAndJumpsAtAMissileAimedAtIt) {
  for (int reaction : {12, 15, 25}) {
    const std::vector<GameState> calm = Match(kFloor, 1000, 150), busy = Match(kFloor, 60, 150);
    ReactivePlayer a(2, 3, reaction), b(2, 3, reaction);
    int first_difference = 0, first_jump = 0;
    for (size_t i = 0; i < calm.size(); ++i) {
      const Keys ka = a.Next(calm[i]), kb = b.Next(busy[i]);
      if (!(ka == kb) && !first_difference) first_difference = static_cast<int>(i) + 1;
      if (kb.jump && !first_jump) first_jump = static_cast<int>(i) + 1;
    }
    SCOPED_TRACE(reaction);
    EXPECT_GE(first_difference, 60 + reaction - 3);
    EXPECT_NE(0, first_jump) << "it never jumped at the missiles";
    EXPECT_LE(first_jump, 60 + reaction + 3);
  }
}

// It aims by the heights it sees: up at an opponent well above it, down at one well
// below, straight at one level with it, but for its misjudged heights and a tenth of
// its shots of a random kind.
TEST(ReactivePlayerTest, AimsByTheHeightItSees) {
  const struct {
    int16_t y1;
    Kind most;
  } cases[] = {{-50, Kind::kUp}, {kFloor, Kind::kStraight}};
  for (const auto& c : cases) {
    const std::vector<GameState> match = Match(c.y1, 1000, 3000);
    ReactivePlayer player(2, 11, 15);
    int shots[3] = {}, all = 0;
    Keys before;
    for (const GameState& s : match) {
      const Keys k = player.Next(s);
      const bool fires = k.straight || k.up || k.down, fired = before.straight || before.up || before.down;
      if (fires && !fired) ++all, ++shots[k.straight ? 0 : k.up ? 1 : 2];
      before = k;
    }
    SCOPED_TRACE(c.y1);
    ASSERT_GT(all, 200);
    EXPECT_GT(shots[static_cast<int>(c.most)], all * 0.8);
  }
}

// Held keys stay held; a tapped jump is down 4 passes and up 4.
TEST(TricksTest, HoldOrTapTheirKeys) {
  const struct {
    Trick trick;
    const char* jumps;  // passes 1 to 10
    Keys fire;
  } cases[] = {
      {Trick::kStraight, "..........", {false, true, false, false}},
      {Trick::kStraightJump, "JJJJJJJJJJ", {false, true, false, false}},
      {Trick::kAllJump, "JJJJJJJJJJ", {false, true, true, true}},
      {Trick::kDownTapJump, "JJJJ....JJ", {false, false, false, true}},
      {Trick::kUpTapJump, "JJJJ....JJ", {false, false, true, false}},
      {Trick::kNothing, "..........", {}},
  };
  for (const auto& c : cases) {
    std::string jumps;
    for (int pass = 1; pass <= 10; ++pass) {
      Keys k = TrickKeys(c.trick, pass);
      jumps += k.jump ? 'J' : '.';
      k.jump = false;
      EXPECT_EQ(c.fire, k) << NameOf(c.trick) << ", pass " << pass;
    }
    EXPECT_EQ(c.jumps, jumps) << NameOf(c.trick);
  }
}

}  // namespace
}  // namespace daxo::opponent
