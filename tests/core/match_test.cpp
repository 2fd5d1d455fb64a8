// The match frame: jumps and gravity, the order of the steps, the fighters with
// their shared jitter, the low-HP overlays, the HP bars and the end of a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/match.h"
#include "match_fixture.h"

namespace daxo {
namespace {

using testing::MatchGame;

constexpr uint32_t kYellow = 0xF1F95B;
constexpr uint32_t kRed = 0xF20909;

int16_t& FighterY(MatchGame& m, int p) { return p == 1 ? m.s().Y1 : m.s().Y2; }
int16_t& Jump(MatchGame& m, int p) { return p == 1 ? m.s().JUMP1 : m.s().JUMP2; }

TEST(Fighters, SingleJumpFromTheFloor) {
  const std::vector<int> expected = {225, 200, 175, 150, 125, 100, 75,  50,  25,  0,   -25, -50, -25,
                                     0,   25,  50,  75,  100, 125, 150, 175, 200, 225, 250, 250, 250};
  for (int p : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(p));
    MatchGame m;
    for (size_t f = 1; f <= expected.size(); ++f) {
      m.s().KEY[p][0] = f == 1;  // held for the first frame only
      MatchFrame(m.g);
      EXPECT_EQ(FighterY(m, p), expected[f - 1]) << "frame " << f;
      EXPECT_EQ(Jump(m, p), f <= 11 ? 1 : 0) << "frame " << f;  // rising stops past -50 in frame 12
      EXPECT_EQ(FighterY(m, 3 - p), 250);
    }
  }
}

TEST(Fighters, HeldJumpKeyKeepsTheFighterNearTheTop) {
  // A new rise needs Y > 0: it starts at 25 but not at 0, -25 or -50.
  std::vector<int> expected = {225, 200, 175, 150, 125, 100, 75, 50, 25, 0, -25, -50, -25, 0, 25};
  for (int cycle = 0; cycle < 4; ++cycle) expected.insert(expected.end(), {0, -25, -50, -25, 0, 25});
  for (int p : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(p));
    MatchGame m;
    m.s().KEY[p][0] = true;
    for (size_t f = 1; f <= expected.size(); ++f) {
      MatchFrame(m.g);
      EXPECT_EQ(FighterY(m, p), expected[f - 1]) << "frame " << f;
    }
  }
}

TEST(MatchFrame, LaunchTakesTheShootersHeightBeforeTheMotion) {
  for (int p : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(p));
    MatchGame m;
    m.s().KEY[p][0] = true;  // the jump starts this frame
    m.s().KEY[p][p == 1 ? 3 : 1] = true;  // and a straight missile goes
    MatchFrame(m.g);
    EXPECT_EQ(FighterY(m, p), 225);
    EXPECT_DOUBLE_EQ(m.s().MY[p - 1][5], 320.0002);  // from 250, flown one frame
  }
}

TEST(MatchFrame, HeldFireKeyLaunchesOncePerFrameWhileASlotIsFree) {
  // Both standing: each straight missile hits in its eleventh frame (60 HP), and
  // the slot it frees is taken again in the next frame, while the next one hits.
  MatchGame m;
  GameState& s = m.s();
  s.KEY[1][3] = true;
  for (int f = 1; f <= 12; ++f) {
    MatchFrame(m.g);
    const auto wav = m.sys.TakeWav();
    const bool launches = f <= 5 || f == 12;
    EXPECT_EQ(wav.size(), launches ? 1u : 0u) << "frame " << f;
    int in_flight = 0;
    for (int i = 0; i <= 5; ++i) in_flight += s.MDY[0][i] != 0;
    EXPECT_EQ(in_flight, f <= 5 ? f : f <= 10 ? 5 : 4) << "frame " << f;
    EXPECT_EQ(s.MDY[0][0], 0);
  }
  EXPECT_EQ(s.HP2, 520);
  EXPECT_EQ(s.MX[0][5], 104) << "slot 5 again, freshly launched";
}

TEST(MatchFrame, HitTestSeesTheOpponentAfterItsMotion) {
  // The opponent jumps this frame: 250 -> 225. A missile at 325 lies in its inner
  // zone after the move (100 HP), only in the middle and outer ones before (60).
  for (int p : {1, 2}) {
    SCOPED_TRACE("shooter " + std::to_string(p));
    MatchGame m;
    m.s().KEY[3 - p][0] = true;
    m.PlaceForHit(p, 3, 325);
    MatchFrame(m.g);
    EXPECT_EQ(FighterY(m, 3 - p), 225);
    EXPECT_EQ(p == 1 ? m.s().HP2 : m.s().HP1, 540);
  }
}

// What a fighter's pixel must be: the mask ANDed into what lay beneath, then the
// image XORed in. Sheet column k of player 2's fighter lands in stage column 639 - k.
uint32_t FighterPixel(const MatchGame& m, uint32_t beneath, int column, int row) {
  const Image& sheet = m.pics.DAXO_L;
  return (beneath & sheet.at(192 + column, row)) ^ sheet.at(column, row);
}

TEST(MatchFrame, FightersShakeTogetherAndPlayerTwoIsMirrored) {
  struct Case {
    double rnd;
    int jit;
  };
  for (const Case c : {Case{0.0, 0}, Case{0.35, 3}, Case{0.99999, 9}}) {
    SCOPED_TRACE("JIT " + std::to_string(c.jit));
    MatchGame m;
    m.sys.next = c.rnd;
    m.s().Y2 = 100;  // falling: 125 after the move, the whole sprite on the stage
    MatchFrame(m.g);
    ASSERT_EQ(m.s().Y1, 250);
    ASSERT_EQ(m.s().Y2, 125);  // the jitter is drawn only

    const int top1 = 250 + c.jit, top2 = 125 + c.jit;
    for (int y = top1; y < 480; ++y) {
      if (y >= 465 && y < 475) continue;  // player 2's bar
      for (int x = 0; x < 192; ++x) ASSERT_EQ(m.at(x, y), FighterPixel(m, m.bg(x, y), x, y - top1)) << x << "," << y;
      ASSERT_EQ(m.at(192, y), m.bg(192, y));
    }
    for (int y = top2; y < top2 + 303; ++y) {
      for (int x = 448; x < 640; ++x)
        ASSERT_EQ(m.at(x, y), FighterPixel(m, m.bg(x, y), 639 - x, y - top2)) << x << "," << y;
      ASSERT_EQ(m.at(447, y), m.bg(447, y));
    }
    for (int x = 0; x < 640; ++x) {
      if (x < 192) {
        EXPECT_EQ(m.at(x, top1 - 1), m.bg(x, top1 - 1));
      }
      if (x >= 448) {
        EXPECT_EQ(m.at(x, top2 - 1), m.bg(x, top2 - 1));
      }
    }
  }
}

// SIKA over the stage at (0, 30) for player 1 and (440, 380) for player 2, under
// the fighters. Player 2's shows left of its fighter and beneath it (looked at up
// to x 508, clear of an explosion at 509).
void ExpectOverlays(const MatchGame& m, bool p1, bool p2) {
  const Image& sika = m.pics.SIKA;
  for (int y = 30; y < 130; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(m.at(x, y), p1 ? (m.bg(x, y) & sika.at(x, y - 30)) : m.bg(x, y)) << x << "," << y;
  for (int y = 380; y < 465; ++y) {
    for (int x = 440; x < 509; ++x) {
      const uint32_t beneath = p2 ? (m.bg(x, y) & sika.at(x - 440, y - 380)) : m.bg(x, y);
      const uint32_t want = x < 448 ? beneath : FighterPixel(m, beneath, 639 - x, y - 250);
      ASSERT_EQ(m.at(x, y), want) << x << "," << y;
    }
  }
}

TEST(MatchFrame, LowHpOverlayBelow100) {
  struct Case {
    int hp1, hp2;
    bool p1, p2;
  };
  for (const Case c : {Case{100, 100, false, false}, Case{90, 640, true, false}, Case{640, 90, false, true},
                       Case{10, 90, true, true}}) {
    SCOPED_TRACE("HP " + std::to_string(c.hp1) + " / " + std::to_string(c.hp2));
    MatchGame m;
    m.s().HP1 = static_cast<int16_t>(c.hp1);
    m.s().HP2 = static_cast<int16_t>(c.hp2);
    MatchFrame(m.g);
    ExpectOverlays(m, c.p1, c.p2);
  }
}

TEST(MatchFrame, OverlayIsDecidedOnTheHpBeforeTheHits) {
  MatchGame m;
  m.s().HP2 = 100;
  m.PlaceForHit(1, 5, 350);  // inner zone of the standing player 2: 100 -> 60
  MatchFrame(m.g);
  EXPECT_EQ(m.s().HP2, 60);
  ExpectOverlays(m, false, false);
  m.sys.next = 0;
  MatchFrame(m.g);
  ExpectOverlays(m, false, true);
}

TEST(MatchFrame, HpBarsShowHpAsLengthAndTurnRedAt120) {
  for (const int hp : {640, 130, 120, 10}) {
    SCOPED_TRACE("HP " + std::to_string(hp));
    MatchGame m;
    m.s().HP1 = m.s().HP2 = static_cast<int16_t>(hp);
    MatchFrame(m.g);
    const uint32_t colour = hp > 120 ? kYellow : kRed;
    const int top2 = hp > 120 ? 465 : 470;  // player 2's red bar sits 5 pixels lower
    for (int x = 0; x < 640; ++x) {
      for (int y = 0; y < 10; ++y) {
        ASSERT_EQ(m.at(x, 5 + y) == colour, x < hp) << x << "," << 5 + y;
        ASSERT_EQ(m.at(x, top2 + y) == colour, x >= 640 - hp) << x << "," << top2 + y;
      }
      EXPECT_NE(m.at(x, 4), colour);
      EXPECT_NE(m.at(x, 15), colour);
      EXPECT_NE(m.at(x, top2 - 1), colour);
      if (top2 + 10 < 480) {
        EXPECT_NE(m.at(x, top2 + 10), colour);
      }
    }
  }
}

TEST(MatchFrame, EndOfMatch) {
  struct Case {
    int hp1, hp2;  // at the start of the frame; no missile flies
    int end1, end2;  // after the HP floor
    int winner;  // 0: the match goes on
  };
  const Case cases[] = {
      {10, 10, 10, 10, 0},     {0, 640, -120, 640, 2},  {640, 0, 640, -120, 1},  {0, 0, -120, -120, 3},
      {-10, 640, -10, 640, 2}, {640, -10, 640, -10, 1}, {-10, -30, -10, -30, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("HP " + std::to_string(c.hp1) + " / " + std::to_string(c.hp2));
    MatchGame m;
    GameState& s = m.s();
    s.HP1 = static_cast<int16_t>(c.hp1);
    s.HP2 = static_cast<int16_t>(c.hp2);
    s.WINNER = 2;  // from the last match
    s.CNT = 40;
    MatchFrame(m.g);
    EXPECT_EQ(s.HP1, c.end1);
    EXPECT_EQ(s.HP2, c.end2);
    EXPECT_EQ(s.MODE, c.winner ? Mode::kDemo : Mode::kGame);
    EXPECT_EQ(s.WINNER, c.winner ? c.winner : 2);
    EXPECT_EQ(s.CNT, c.winner ? 0 : 40);
    EXPECT_EQ(s.WAITMS, 15);
    // A bar below 0 lies off the stage: player 1's left of x 0, player 2's right of 640.
    for (int x = 0; x < 640; ++x) {
      if (c.end1 < 0) {
        ASSERT_NE(m.at(x, 10), kRed) << x;
      }
      if (c.end2 < 0) {
        ASSERT_NE(m.at(x, 475), kRed) << x;
      }
    }
  }
}

TEST(MatchFrame, HitsInTheFrameEndTheMatch) {
  struct Case {
    int hp1, hp2;
    bool p1_hits, p2_hits;  // an inner-zone missile (40 at this HP) reaches the other
    int end1, end2, winner;
  };
  const Case cases[] = {
      {640, 40, true, false, 640, -120, 1},  // exactly 0 counts as below 0
      {40, 640, false, true, -120, 640, 2},
      {40, 30, true, true, -120, -10, 3},  // both in one frame: a draw
      {50, 50, true, true, 10, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("HP " + std::to_string(c.hp1) + " / " + std::to_string(c.hp2));
    MatchGame m;
    GameState& s = m.s();
    s.HP1 = static_cast<int16_t>(c.hp1);
    s.HP2 = static_cast<int16_t>(c.hp2);
    if (c.p1_hits) m.PlaceForHit(1, 5, 350);
    if (c.p2_hits) m.PlaceForHit(2, 5, 350);
    MatchFrame(m.g);
    EXPECT_EQ(s.HP1, c.end1);
    EXPECT_EQ(s.HP2, c.end2);
    EXPECT_EQ(s.MODE, c.winner ? Mode::kDemo : Mode::kGame);
    if (c.winner) {
      EXPECT_EQ(s.WINNER, c.winner);
    }
    EXPECT_EQ(s.CNT, 0);
  }
}

TEST(MatchFrame, LaterPaintsCoverEarlierOnes) {
  MatchGame m;
  m.Place(1, 4, 297, 0, 48, 0);  // drawn at (300, 0), over player 1's bar rows
  m.Place(2, 4, 353, 0, 48, 0);  // drawn at the same place
  m.Place(1, 3, 447, 300, 48, 0);  // drawn at (450, 300), over player 2's fighter
  MatchFrame(m.g);
  for (int x = 300; x < 350; ++x) {
    for (int y = 0; y < 30; ++y) {
      const bool bar = y >= 5 && y < 15;
      ASSERT_EQ(m.at(x, y), bar ? kYellow : m.pics.MIS2.at(x - 300, y)) << x << "," << y;
    }
  }
  for (int x = 450; x < 500; ++x)
    for (int y = 300; y < 330; ++y) ASSERT_EQ(m.at(x, y), m.pics.MIS.at(x - 450, y - 300)) << x << "," << y;
}

}  // namespace
}  // namespace daxo
