// Missiles: the launch from the fire keys, the flight, the hit zones and their
// damage, and what is painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/missiles.h"
#include "match_fixture.h"

namespace daxo {
namespace {

using testing::MatchGame;

// The player's fire keys by missile kind (action indices of KEY).
int StraightKey(int p) { return p == 1 ? 3 : 1; }
int UpKey(int p) { return p == 1 ? 1 : 2; }
int DownKey(int p) { return p == 1 ? 2 : 3; }

// One launch step with the given actions held.
void LaunchWith(MatchGame& m, int p, std::initializer_list<int> actions) {
  for (int a : actions) m.s().KEY[p][a] = true;
  LaunchWithSound(m.g, p);
  for (int a : actions) m.s().KEY[p][a] = false;
}

// A flight step on a freshly reset stage, so only its own paints show.
void FlightOnClearStage(MatchGame& m, int p) {
  m.g.Pic.ResetBackground();
  FlyAndPaintMissiles(m.g, p);
}

int16_t& OpponentY(MatchGame& m, int p) { return p == 1 ? m.s().Y2 : m.s().Y1; }
int16_t& OpponentHp(MatchGame& m, int p) { return p == 1 ? m.s().HP2 : m.s().HP1; }

TEST(LaunchWithSound, KindByPrecedenceDownwardOverUpwardOverStraight) {
  struct Case {
    int p;
    std::vector<int> actions;
    double mdy;  // 0: nothing launched
  };
  const Case cases[] = {
      {1, {3}, 0.0001},  {1, {1}, -3},   {1, {2}, 3},       {1, {1, 3}, -3}, {1, {2, 3}, 3}, {1, {1, 2}, 3},
      {1, {1, 2, 3}, 3}, {1, {0}, 0},    {2, {1}, 0.0001},  {2, {2}, -3},    {2, {3}, 3},    {2, {1, 2}, -3},
      {2, {1, 3}, 3},    {2, {2, 3}, 3}, {2, {1, 2, 3}, 3}, {2, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(c.p) + ", first action " + std::to_string(c.actions[0]) + " of " +
                 std::to_string(c.actions.size()));
    MatchGame m;
    m.s().Y1 = 100;
    m.s().Y2 = 175;
    for (int a : c.actions) m.s().KEY[c.p][a] = true;
    LaunchWithSound(m.g, 1);
    LaunchWithSound(m.g, 2);
    const int r = c.p - 1;
    EXPECT_EQ(m.s().MDY[r][5], c.mdy);
    EXPECT_EQ(m.s().MDY[1 - r][5], 0) << "the other player's row";
    const auto wav = m.sys.TakeWav();
    if (c.mdy == 0) {
      EXPECT_TRUE(wav.empty());
      continue;
    }
    EXPECT_EQ(m.s().MX[r][5], c.p == 1 ? 80 : 560);
    EXPECT_EQ(m.s().MY[r][5], c.p == 1 ? 170 : 245);  // the shooter's Y + 70
    EXPECT_EQ(m.s().MDX[r][5], 21);
    EXPECT_EQ(wav, std::vector<std::string>{c.p == 1 ? "\\DAXO.WAV" : "\\DAXO2.WAV"});
  }
}

TEST(LaunchWithSound, HighestFreeSlotAndNeverSlotZero) {
  for (int p : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(p));
    MatchGame m;
    GameState& s = m.s();
    const int r = p - 1;
    m.Place(p, 0, 777, 88.5, 0, 99);  // slot 0 free, with stale values
    for (int expected = 5; expected >= 1; --expected) {
      LaunchWith(m, p, {StraightKey(p)});
      EXPECT_NE(s.MDY[r][expected], 0) << "launch into slot " << expected;
      for (int i = 0; i < expected; ++i) EXPECT_EQ(s.MDY[r][i], 0) << "slot " << i;
    }
    m.sys.TakeWav();
    const GameState before = s;
    LaunchWith(m, p, {DownKey(p)});  // all five in flight: nothing, no sound
    EXPECT_EQ(std::memcmp(before.MDY, s.MDY, sizeof s.MDY), 0);
    EXPECT_EQ(s.MX[r][0], 777);
    EXPECT_EQ(s.MY[r][0], 88.5);
    EXPECT_EQ(s.MDX[r][0], 99);
    EXPECT_TRUE(m.sys.TakeWav().empty());

    // Free slots 2 and 4: the higher one goes first, and the stale 2 is untouched.
    s.MDY[r][2] = s.MDY[r][4] = 0;
    s.MX[r][2] = 333;
    LaunchWith(m, p, {UpKey(p)});
    EXPECT_EQ(s.MDY[r][4], -3);
    EXPECT_EQ(s.MDY[r][2], 0);
    EXPECT_EQ(s.MX[r][2], 333);
    EXPECT_EQ(m.sys.TakeWav().size(), 1u);
  }
}

TEST(FlyAndPaintMissiles, PathFrameByFrame) {
  struct Case {
    int p;
    std::vector<int> mx;  // at the end of flight frames 1, 2, ...; the last one leaves
  };
  const Case cases[] = {
      {1, {104, 131, 161, 194, 230, 269, 311, 356, 404, 455, 509, 566, 626}},
      {2, {536, 509, 479, 446, 410, 371, 329, 284, 236, 185, 131, 74, 14, -49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(c.p));
    MatchGame m;
    GameState& s = m.s();
    const int r = c.p - 1;
    OpponentY(m, c.p) = -50;  // far above the missile: nothing is hit
    LaunchWith(m, c.p, {StraightKey(c.p)});
    const size_t frames = c.mx.size();
    for (size_t k = 1; k <= frames; ++k) {
      SCOPED_TRACE("flight frame " + std::to_string(k));
      FlightOnClearStage(m, c.p);
      EXPECT_EQ(s.MX[r][5], c.mx[k - 1]);
      EXPECT_EQ(s.MDX[r][5], 21 + 3 * static_cast<int>(k));
      EXPECT_EQ(s.MDY[r][5] != 0, k < frames) << "in flight until it leaves";
      if (k < frames) {
        // The picture's top row is MY taken downwards; player 2's hangs off the left edge last.
        const Image& pic = c.p == 1 ? m.pics.MIS : m.pics.MIS2;
        const int left = c.p == 1 ? s.MX[r][5] : s.MX[r][5] - 50;
        const int x = std::max(left, 0);
        const int top = static_cast<int>(std::floor(s.MY[r][5]));
        EXPECT_EQ(m.at(x, top), pic.at(x - left, 0));
        EXPECT_EQ(m.at(x, top - 1), m.bg(x, top - 1));
      }
    }
    EXPECT_EQ(OpponentHp(m, c.p), 640);

    const int row = static_cast<int>(std::floor(s.MY[r][5]));  // 321.6382 or 323.2766: drawn downwards
    EXPECT_EQ(row, c.p == 1 ? 321 : 323);
    if (c.p == 1) {
      // Still drawn in the frame it leaves, 14 columns of it on the stage.
      for (int x = 626; x < 640; ++x) {
        EXPECT_EQ(m.at(x, row), m.pics.MIS.at(x - 626, 0));
        EXPECT_EQ(m.at(x, row + 29), m.pics.MIS.at(x - 626, 29));
        EXPECT_EQ(m.at(x, row - 1), m.bg(x, row - 1));
      }
    } else {
      EXPECT_TRUE(m.g.Pic.image() == m.pics.background) << "nothing drawn in the frame it leaves";
    }
  }
}

TEST(FlyAndPaintMissiles, PicturesInFlightSitAtTheirOwnEnds) {
  MatchGame m;
  m.s().Y1 = m.s().Y2 = -50;
  m.Place(1, 3, 300, 200, 48, 0);  // drawn from x 303
  m.Place(2, 3, 14, 300, 48, 0);  // at 11: drawn from x -39, 11 columns show
  FlightOnClearStage(m, 1);
  FlyAndPaintMissiles(m.g, 2);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) EXPECT_EQ(m.at(303 + x, 200 + y), m.pics.MIS.at(x, y));
    for (int x = 0; x < 11; ++x) EXPECT_EQ(m.at(x, 300 + y), m.pics.MIS2.at(39 + x, y));
    EXPECT_EQ(m.at(302, 200 + y), m.bg(302, 200 + y));
    EXPECT_EQ(m.at(11, 300 + y), m.bg(11, 300 + y));
  }
}

TEST(FlyAndPaintMissiles, VerticalOffsetsOfTheThreeKinds) {
  struct Case {
    const char* kind;
    int (*key)(int);
    std::vector<double> offsets;  // MY - launch MY at the end of flight frames 1..13
  };
  std::vector<double> straight;
  for (int k = 1; k <= 13; ++k) straight.push_back(0.0001 * (std::pow(2.0, k + 1) - 2));
  const Case cases[] = {
      {"upward", UpKey, {-6, -18, -42, -42, -42, -42, -42, -42, -42, -42, -42, -42, -42}},
      {"downward", DownKey, {6, 18, 42, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}},
      {"straight", StraightKey, straight},
  };
  for (int p : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + ", player " + std::to_string(p));
      MatchGame m;
      OpponentY(m, p) = -50;
      LaunchWith(m, p, {c.key(p)});
      for (size_t k = 1; k <= c.offsets.size(); ++k) {
        FlyAndPaintMissiles(m.g, p);
        EXPECT_NEAR(m.s().MY[p - 1][5] - 320, c.offsets[k - 1], 1e-9) << "flight frame " << k;
      }
    }
  }
  // The table's own figures for the straight missile.
  EXPECT_NEAR(straight[10], 0.4094, 1e-12);
  EXPECT_NEAR(straight[12], 1.6382, 1e-12);
}

TEST(FlyAndPaintMissiles, DamageByInnermostZoneAndHp) {
  struct Case {
    const char* zone;
    double offset;  // MY - the opponent's Y
    int hp;
    int damage;  // 0: the missile flies on
  };
  const Case cases[] = {
      {"inner", 100, 640, 100}, {"inner", 100, 260, 100}, {"inner", 100, 250, 70}, {"inner", 100, 150, 70},
      {"inner", 100, 140, 40},  {"inner", 100, 40, 40},   {"middle", 50, 640, 60}, {"middle", 50, 220, 60},
      {"middle", 50, 210, 30},  {"middle", 50, 110, 30},  {"middle", 50, 100, 0},  {"outer", 180, 640, 30},
      {"outer", 180, 190, 30},  {"outer", 180, 180, 0},   {"none", 210, 640, 0},
  };
  for (int p : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.zone) + " at HP " + std::to_string(c.hp) + ", player " + std::to_string(p));
      MatchGame m;
      OpponentY(m, p) = 100;
      OpponentHp(m, p) = static_cast<int16_t>(c.hp);
      const double my = 100 + c.offset;
      m.PlaceForHit(p, 2, my);
      FlightOnClearStage(m, p);
      EXPECT_EQ(OpponentHp(m, p), c.hp - c.damage);
      EXPECT_EQ(m.s().MDY[p - 1][2] == 0, c.damage > 0);
      EXPECT_EQ(p == 1 ? m.s().HP1 : m.s().HP2, 640) << "a missile never hurts its shooter";

      const int x = p == 1 ? 509 : 24;
      const int y = static_cast<int>(my);
      if (c.damage > 0) {  // the explosion, in this frame only
        EXPECT_EQ(m.at(x, y - 25), m.bg(x, y - 25) & m.pics.baku.at(0, 0));
        EXPECT_EQ(m.at(x + 99, y + 74), m.bg(x + 99, y + 74) & m.pics.baku.at(99, 99));
      } else {
        const Image& mis = p == 1 ? m.pics.MIS : m.pics.MIS2;
        EXPECT_EQ(m.at(x, y), mis.at(0, 0));
        EXPECT_EQ(m.at(x + 49, y + 29), mis.at(49, 29));
      }
    }
  }
}

TEST(FlyAndPaintMissiles, ZoneBoundsAreStrict) {
  struct Case {
    double offset;
    int hp;  // chosen so that only the zone under test can count
    int damage;
  };
  const Case cases[] = {
      {80, 100, 0},     {80.5, 100, 40}, {114.5, 100, 40}, {115, 100, 0},   {25, 110, 0},     {25.5, 110, 30},
      {149.5, 110, 30}, {150, 110, 0},   {-10, 190, 0},    {-9.5, 190, 30}, {199.5, 190, 30}, {200, 190, 0},
  };
  for (int p : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("offset " + std::to_string(c.offset) + ", player " + std::to_string(p));
      MatchGame m;
      OpponentY(m, p) = 0;
      OpponentHp(m, p) = static_cast<int16_t>(c.hp);
      m.PlaceForHit(p, 4, c.offset);
      FlyAndPaintMissiles(m.g, p);
      EXPECT_EQ(OpponentHp(m, p), c.hp - c.damage);
    }
  }
}

TEST(FlyAndPaintMissiles, HitColumnAndLeavingTestDifferentEnds) {
  struct Case {
    int p;
    int mx;  // after the move
    bool hit;
    bool leaves;
  };
  const Case cases[] = {
      {1, 499, false, false}, {1, 500, true, false}, {1, 590, true, false}, {1, 591, false, true},
      {2, 91, false, false},  {2, 90, true, false},  {2, 0, true, false},   {2, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(c.p) + " at " + std::to_string(c.mx));
    MatchGame m;
    OpponentY(m, c.p) = 250;
    const int before = c.p == 1 ? c.mx - 3 : c.mx + 3;  // MDX 0 grows to 3 before the move
    m.Place(c.p, 1, before, 350, 48, 0);  // inner zone
    FlightOnClearStage(m, c.p);
    EXPECT_EQ(m.s().MX[c.p - 1][1], c.mx);
    EXPECT_EQ(OpponentHp(m, c.p), c.hit ? 540 : 640);
    EXPECT_EQ(m.s().MDY[c.p - 1][1] == 0, c.hit || c.leaves);
    if (c.leaves && c.p == 1) {
      EXPECT_EQ(m.at(591, 350), m.pics.MIS.at(0, 0));
    }
  }
}

TEST(FlyAndPaintMissiles, TwoHitsInOneFrameResolveInSlotOrder) {
  // Slot 1 lies in the middle zone, slot 3 in the inner one. In slot order the
  // second sees the HP the first left: 250 -> 190 -> 120. Reversed it would be 150.
  for (int p : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(p));
    MatchGame m;
    OpponentY(m, p) = 0;
    OpponentHp(m, p) = 250;
    m.PlaceForHit(p, 1, 50);
    m.PlaceForHit(p, 3, 100);
    FlyAndPaintMissiles(m.g, p);
    EXPECT_EQ(OpponentHp(m, p), 120);
    EXPECT_EQ(m.s().MDY[p - 1][1], 0);
    EXPECT_EQ(m.s().MDY[p - 1][3], 0);
  }
}

TEST(FlyAndPaintMissiles, OverflowIsARunTimeErrorNotAWrap) {
  // Never reached in play; a 16-bit field that would wrap stops the program instead.
  MatchGame m;
  m.Place(1, 2, 32760, 300, 48, 10);
  EXPECT_THROW(FlyAndPaintMissiles(m.g, 1), std::overflow_error);
}

}  // namespace
}  // namespace daxo
