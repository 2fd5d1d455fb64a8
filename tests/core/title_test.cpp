// The title, the match set-up and the result sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/title.h"
#include "support/test_game.h"

namespace daxo {
namespace {

using testing::TestGame;

TEST(TitleIn, DrawsTheTitleOverWhateverIsShownAndHoldsIt) {
  TestGame t;
  const Pictures& p = t.g.pics;
  // Whatever the surface shows stays outside the title: here the last result frame.
  t.g.Pic.PaintPicture({&p.DAXO_A, 0, 0, Extent{640, 480}, SourceRect{4000, 0, 160, 120}, SRCCOPY});
  // The expected image starts as a copy of what the surface already holds, so the check passes
  // only if the title is drawn over it without clearing the stage first.
  Surface expected = t.g.Pic;
  expected.PaintPicture({&p.TIT_M, 200, 100, {}, {}, SRCAND});
  expected.PaintPicture({&p.TIT, 200, 100, {}, {}, SRCINVERT});
  t.s().MODE = Mode::kTitleIn;
  TitleInBranch(t.g);
  EXPECT_TRUE(t.g.Pic.image() == expected.image());
  EXPECT_EQ(t.s().MODE, Mode::kTitle);
  // Entry sets a long first wait of 800 ms; the TitleBranch pass below brings it down to the 15 ms
  // of an ordinary pass.
  EXPECT_EQ(t.s().WAITMS, 800);
  EXPECT_EQ(t.s().BGMFILE.trimmed(), "TITLE.MID");
  // BGMFILE keeps the name in a field padded to 100 characters; trimmed() gives the name alone.
  EXPECT_EQ(t.s().BGMFILE.padded().size(), 100u);
  EXPECT_TRUE(t.s().BGMON);

  TitleBranch(t.g);
  EXPECT_EQ(t.s().WAITMS, 15);
  EXPECT_TRUE(t.g.Pic.image() == expected.image());  // the title stays
}

TEST(TitleIn, EachEntryRestartsTheMusicFromTheBeginning) {
  TestGame t;
  TitleInBranch(t.g);
  // Drains the commands of the first entry, so the four checked below come from the second entry
  // alone.
  t.sys.TakeMci();
  TitleInBranch(t.g);  // the same file again: still closed and opened anew
  const auto mci = t.sys.TakeMci();
  ASSERT_EQ(mci.size(), 4u);
  EXPECT_EQ(mci[0], "stop bgm");
  EXPECT_EQ(mci[1], "close bgm");
  // Only the first 15 characters are compared, the name and its trailing space; whatever follows
  // the name on the open line is not checked.
  EXPECT_EQ(mci[2].substr(0, 15), "open TITLE.MID ");
  EXPECT_EQ(mci[3], "play bgm notify");
}

TEST(GameIn, ResetsOnlyWhatItNames) {
  TestGame t;
  GameState& s = t.s();
  s.MODE = Mode::kGameIn;
  // Each field gets a value the reset would not give, so a field left alone and a field reset can
  // be told apart.
  s.Y1 = -50;
  s.Y2 = 75;
  s.JUMP1 = s.JUMP2 = 1;
  s.HP1 = -120;
  s.HP2 = 30;
  s.WINNER = 2;
  s.CNT = 75;
  s.KEY[1][3] = s.KEY[2][0] = true;
  s.WAITMS = 15;
  s.LASTTIME = 12345;
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 6; ++i) {
      s.MX[r][i] = static_cast<int16_t>(100 + i);
      s.MY[r][i] = 300.5 + i;
      s.MDY[r][i] = i % 2 ? 0.0004 : -24;
      s.MDX[r][i] = static_cast<int16_t>(30 + i);
    }
  }
  GameState before = s;
  // Clears the changed flag, so changed() afterwards reports only what GameInBranch drew.
  t.g.Pic.mark_shown();
  GameInBranch(t.g);

  EXPECT_EQ(s.MODE, Mode::kGame);
  EXPECT_EQ(s.BGMFILE.trimmed(), "GAME.MID");
  EXPECT_EQ(s.HP1, 640);
  EXPECT_EQ(s.HP2, 640);
  EXPECT_EQ(s.Y1, 250);
  EXPECT_EQ(s.Y2, 250);
  EXPECT_EQ(s.JUMP1, 0);
  EXPECT_EQ(s.JUMP2, 0);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.MDY[r][i], 0.0);
  // Everything else is kept, and nothing is drawn.
  EXPECT_EQ(s.WINNER, 2);
  EXPECT_EQ(s.CNT, 75);
  // The arrays are compared byte for byte against the copy taken before the call, so the doubles
  // in MY must match exactly.
  EXPECT_EQ(std::memcmp(s.KEY, before.KEY, sizeof s.KEY), 0);
  EXPECT_EQ(std::memcmp(s.MX, before.MX, sizeof s.MX), 0);
  EXPECT_EQ(std::memcmp(s.MY, before.MY, sizeof s.MY), 0);
  EXPECT_EQ(std::memcmp(s.MDX, before.MDX, sizeof s.MDX), 0);
  EXPECT_EQ(s.WAITMS, 15);
  EXPECT_EQ(s.LASTTIME, 12345);
  EXPECT_FALSE(t.g.Pic.changed());
}

// The result sequence, pass by pass: which animation frame fills the stage and
// where the banner's top edge is (none before CNT 53).
TEST(Demo, FramesAndBannerFollowTheTimeline) {
  for (const int16_t winner : {int16_t{1}, int16_t{2}, int16_t{3}}) {
    TestGame t;
    const Pictures& p = t.g.pics;
    const Image* banner = winner == 1 ? &p.WIN1 : winner == 2 ? &p.WIN2 : &p.DRAW;
    t.s().MODE = Mode::kDemo;
    t.s().WINNER = winner;
    // After the k-th DemoBranch call CNT is k, and that call's drawing is checked against the
    // frame and banner for CNT k.
    t.s().CNT = 0;
    for (int cnt = 1; cnt <= 75; ++cnt) {
      DemoBranch(t.g);
      ASSERT_EQ(t.s().CNT, cnt);
      // Frame 0 at CNT 1, then CNT/2 capped at 25: CNT 7 gives 3, and CNT 50 and later give 25,
      // whose source x of 4000 is the last frame used in the other tests.
      const int frame = cnt == 1 ? 0 : std::min(cnt / 2, 25);
      Surface expected(p.background);
      expected.PaintPicture({&p.DAXO_A, 0, 0, Extent{640, 480}, SourceRect{160.0f * frame, 0, 160, 120}, SRCCOPY});
      if (cnt >= 53)
        expected.PaintPicture({banner, 120, static_cast<float>(30 + 10 * (cnt - 53)), Extent{400, 200}, {}, SRCAND});
      ASSERT_TRUE(t.g.Pic.image() == expected.image()) << "winner " << winner << ", CNT " << cnt;
      // The pass that reaches CNT 75 still draws, then hands over to kTitleIn.
      EXPECT_EQ(t.s().MODE, cnt == 75 ? Mode::kTitleIn : Mode::kDemo) << "CNT " << cnt;
    }
  }
}

TEST(Demo, NoBannerForAnyOtherWinnerValue) {
  for (const int16_t winner : {int16_t{0}, int16_t{4}, int16_t{-1}}) {
    TestGame t;
    t.s().WINNER = winner;
    // CNT 60 becomes 61, past the 53 at which a banner would show, and its frame min(30, 25) = 25
    // gives source x 4000.
    t.s().CNT = 60;
    DemoBranch(t.g);
    Surface expected(t.g.pics.background);
    expected.PaintPicture({&t.g.pics.DAXO_A, 0, 0, Extent{640, 480}, SourceRect{4000, 0, 160, 120}, SRCCOPY});
    EXPECT_TRUE(t.g.Pic.image() == expected.image()) << winner;
  }
}

}  // namespace
}  // namespace daxo
