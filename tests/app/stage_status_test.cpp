// What the stage says besides the game: it stays at the title, shows only briefly in
// a match, and keeps the sitting's score.
#include "app/stage_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace daxo::app {
namespace {

using Lines = std::vector<std::string>;

GameState In(Mode mode, int cnt = 0, int16_t winner = 0) {
  GameState s;
  s.MODE = mode;
  s.CNT = static_cast<int16_t>(cnt);
  s.WINNER = winner;
  return s;
}

// Plays a match that `winner` wins, `passes` long, from the title back to the title,
// each pass as the game leaves it: the set-up leaves "GAME", the last frame "DEMO".
void Match(StageStatus& status, int16_t winner, int passes = 200, int pairing = 0) {
  status.AfterPass(In(Mode::kGame), Mode::kGameIn, pairing);
  for (int i = 0; i < passes; ++i) status.AfterPass(In(Mode::kGame), Mode::kGame, pairing);
  status.AfterPass(In(Mode::kDemo, 0, winner), Mode::kGame, pairing);
  status.AfterPass(In(Mode::kDemo, 75, winner), Mode::kDemo, pairing);
  status.AfterPass(In(Mode::kTitle), Mode::kTitleIn, pairing);
}

TEST(StageStatus, StaysAtTheTitleAndShowsBrieflyInAMatch) {
  StageStatus status;
  status.AfterPass(In(Mode::kTitle), Mode::kTitleIn, 0);
  EXPECT_EQ(Lines{}, status.Lines()) << "two people, nothing to say: the game's own picture";
  status.SetWords("waiting for a player in room abc-def");
  EXPECT_EQ(Lines{"waiting for a player in room abc-def"}, status.Lines());
  for (int i = 0; i < 1000; ++i) status.AfterPass(In(Mode::kTitle), Mode::kTitle, 0);
  EXPECT_EQ(Lines{"waiting for a player in room abc-def"}, status.Lines()) << "at the title the words stay";

  status.SetWords("playing online, 40 ms");
  status.AfterPass(In(Mode::kGame), Mode::kGameIn, 0);  // the set-up leaves "GAME"
  int shown = 0;
  for (int i = 0; i < 600; ++i) {
    status.AfterPass(In(Mode::kGame), Mode::kGame, 0);
    if (i == 300) status.SetWords("playing online, 45 ms");  // a new figure is no news
    shown += !status.Lines().empty();
  }
  EXPECT_EQ(StageStatus::kMatchPasses - 1, shown) << "in a match only at its start";
  status.SetWords("the other player left");
  EXPECT_EQ(Lines{"the other player left"}, status.Lines()) << "news shows at once, in a match too";
  for (int i = 0; i < StageStatus::kMatchPasses; ++i) status.AfterPass(In(Mode::kGame), Mode::kGame, 0);
  EXPECT_EQ(Lines{}, status.Lines());
}

TEST(StageStatus, KeepsTheSittingsScoreUntilTheOpponentChanges) {
  StageStatus status;
  status.SetWords("you (left) against the computer (right, normal)");
  Match(status, 2);
  Match(status, 1);
  Match(status, 3);  // a draw is nobody's
  Match(status, 2);
  EXPECT_EQ(Lines{"you (left) against the computer (right, normal)"}, status.Lines());
  EXPECT_EQ("1 - 2", status.Score());
  const int version = status.version();
  status.AfterPass(In(Mode::kTitle), Mode::kTitle, 0);
  EXPECT_EQ(version, status.version()) << "nothing new, nothing to paint";
  status.AfterPass(In(Mode::kTitle), Mode::kTitle, 1);  // another opponent
  EXPECT_EQ("", status.Score()) << "no match yet against this one";
  EXPECT_EQ(0, status.wins(1) + status.wins(2));
}

}  // namespace
}  // namespace daxo::app
