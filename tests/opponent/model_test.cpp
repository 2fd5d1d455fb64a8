// The computer's picture of the match must be the match: its frame model and its
// missile predictions are held against the real match frame, case by case.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/match.h"
#include "opponent/model.h"
#include "opponent/planner.h"
#include "support/test_game.h"

namespace daxo::opponent {
namespace {

void StartMatch(GameState& s) {
  s.MODE = Mode::kGame;
  s.Y1 = s.Y2 = kFloor;
  s.HP1 = s.HP2 = 640;
}

void ExpectSameMatch(const GameState& a, const GameState& b, int frame) {
  SCOPED_TRACE("frame " + std::to_string(frame));
  EXPECT_EQ(a.Y1, b.Y1);
  EXPECT_EQ(a.Y2, b.Y2);
  EXPECT_EQ(a.JUMP1, b.JUMP1);
  EXPECT_EQ(a.JUMP2, b.JUMP2);
  EXPECT_EQ(a.HP1, b.HP1);
  EXPECT_EQ(a.HP2, b.HP2);
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(a.MX[r][i], b.MX[r][i]);
      EXPECT_EQ(a.MY[r][i], b.MY[r][i]);
      EXPECT_EQ(a.MDY[r][i], b.MDY[r][i]);
      EXPECT_EQ(a.MDX[r][i], b.MDX[r][i]);
    }
  }
}

TEST(ModelTest, FramesFollowTheRealMatchUnderRandomKeys) {
  testing::TestGame game;
  StartMatch(game.s());
  GameState model = game.s();
  std::mt19937 random(5);
  for (int frame = 1; frame <= 600 && game.s().MODE == Mode::kGame; ++frame) {
    for (int p = 1; p <= 2; ++p)
      for (bool& held : game.s().KEY[p]) held = random() % 3 == 0;
    for (int p = 1; p <= 2; ++p) SetKeys(model, p, KeysOf(game.s(), p));
    MatchFrame(game.g);
    StepMatch(model);
    ExpectSameMatch(game.s(), model, frame);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ModelTest, KeysMapToEachPlayersLetters) {
  GameState s;
  SetKeys(s, 1, {true, false, false, true});  // jump, curving down
  SetKeys(s, 2, {false, true, true, false});  // straight, curving up
  EXPECT_TRUE(s.KEY[1][0] && s.KEY[1][2]);  // Q and Z
  EXPECT_TRUE(s.KEY[2][1] && s.KEY[2][2]);  // J and K
  EXPECT_EQ((Keys{true, false, false, true}), KeysOf(s, 1));
  EXPECT_EQ((Keys{false, true, true, false}), KeysOf(s, 2));
  for (int16_t key : {'Q', 'S', 'A', 'Z'}) EXPECT_TRUE(IsKeyOf(1, key) && !IsKeyOf(2, key)) << key;
  for (int16_t key : {'O', 'J', 'K', 'M'}) EXPECT_TRUE(IsKeyOf(2, key) && !IsKeyOf(1, key)) << key;
}

// Every kind from the floor, rising and the top, at an opponent standing, rising or
// at the top, for both players: the predicted hit is the real one, frame and damage.
TEST(ModelTest, PredictedShotsAreTheRealOnes) {
  const struct {
    const char* name;
    int jump_frames;  // frames of a held jump before the launch (or the opponent's watch)
  } heights[] = {{"floor", 0}, {"rising", 3}, {"top", 12}};
  const Kind kinds[] = {Kind::kStraight, Kind::kUp, Kind::kDown};
  int hits = 0;
  for (int p = 1; p <= 2; ++p) {
    for (const auto& mine : heights) {
      for (const auto& theirs : heights) {
        for (Kind kind : kinds) {
          for (int16_t hp : {640, 150, 90}) {
            SCOPED_TRACE(std::string("player ") + std::to_string(p) + ", from the " + mine.name + " at the " +
                         theirs.name + ", kind " + std::to_string(static_cast<int>(kind)) + ", HP " +
                         std::to_string(hp));
            testing::TestGame game;
            GameState& s = game.s();
            StartMatch(s);
            int16_t& Ys = p == 1 ? s.Y1 : s.Y2;
            int16_t& Yo = p == 1 ? s.Y2 : s.Y1;
            int16_t& HPo = p == 1 ? s.HP2 : s.HP1;
            int16_t& JUMPs = p == 1 ? s.JUMP1 : s.JUMP2;
            int16_t& JUMPo = p == 1 ? s.JUMP2 : s.JUMP1;
            // Bring each fighter to its height with the model's own motion.
            for (int f = 0; f < mine.jump_frames; ++f) StartJump(true, JUMPs, Ys), MoveFighter(Ys, JUMPs);
            for (int f = 0; f < theirs.jump_frames; ++f) StartJump(true, JUMPo, Yo), MoveFighter(Yo, JUMPo);
            HPo = hp;
            const int16_t launch_from = Ys;
            SetKeys(s, p, {false, kind == Kind::kStraight, kind == Kind::kUp, kind == Kind::kDown});
            std::vector<int16_t> path{Yo};
            int real_frame = 0, real_damage = 0;
            for (int f = 1; f <= 20 && !real_frame; ++f) {
              MatchFrame(game.g);
              SetKeys(s, p, {});
              path.push_back(Yo);
              if (HPo != hp) real_frame = f, real_damage = HPo == -120 ? hp : hp - HPo;  // 0 HP is made -120
            }
            const Shot shot = PredictShot(p, kind, launch_from, hp, path.data(), static_cast<int>(path.size()) - 1);
            EXPECT_EQ(real_frame, shot.frame);
            EXPECT_EQ(real_damage, shot.damage);
            hits += real_frame != 0;
          }
        }
      }
    }
  }
  EXPECT_GT(hits, 10);  // the table has real hits in it, not only misses
}

}  // namespace
}  // namespace daxo::opponent
