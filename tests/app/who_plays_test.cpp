// Who plays whom and who won, as the window's title and the page's bar say them; and
// when the run's layer tells them: from the first pass, the result from a match's end
// until the next match starts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/run_layer.h"
#include "app/who_plays.h"
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"

namespace daxo::app {
namespace {

using opponent::Level;

opponent::ComputerOptions Sides(std::optional<Level> left, std::optional<Level> right) {
  opponent::ComputerOptions o;
  o.side[0] = left;
  o.side[1] = right;
  return o;
}

TEST(WhoPlays, TitleWordsForEverySidesAndResult) {
  const struct {
    opponent::ComputerOptions sides;
    int winner;  // 0: no match has ended
    std::string title;
  } cases[] = {
      {Sides(std::nullopt, Level::kNormal), 0, "you (left) against the computer (right, normal)"},
      {Sides(std::nullopt, Level::kNormal), 1, "you (left) against the computer (right, normal) - you won"},
      {Sides(std::nullopt, Level::kExpert), 2, "you (left) against the computer (right, expert) - the computer won"},
      {Sides(std::nullopt, Level::kAdaptive), 3, "you (left) against the computer (right, adaptive) - a draw"},
      {Sides(Level::kHard, std::nullopt), 0, "the computer (left, hard) against you (right)"},
      {Sides(Level::kHard, std::nullopt), 1, "the computer (left, hard) against you (right) - the computer won"},
      {Sides(Level::kHard, std::nullopt), 2, "the computer (left, hard) against you (right) - you won"},
      {Sides(Level::kEasy, Level::kHard), 0, "the computer (left, easy) against the computer (right, hard)"},
      {Sides(Level::kEasy, Level::kHard), 1,
       "the computer (left, easy) against the computer (right, hard) - the left computer won"},
      {Sides(Level::kEasy, Level::kHard), 2,
       "the computer (left, easy) against the computer (right, hard) - the right computer won"},
      {Sides(Level::kEasy, Level::kEasy), 3, "the computer (left, easy) against the computer (right, easy) - a draw"},
      // Two people: the plain title, whatever the last match's WINNER.
      {Sides(std::nullopt, std::nullopt), 0, ""},
      {Sides(std::nullopt, std::nullopt), 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DescribeSides(c.sides) + " winner " + std::to_string(c.winner));
    EXPECT_EQ(TitleWords(WhoPlaysWhom(c.sides), WhoWon(c.sides, c.winner)), c.title);
  }
}

TEST(WhoPlays, EveryLevelIsNamed) {
  for (Level level : opponent::kLevels) {
    const std::string who = WhoPlaysWhom(Sides(std::nullopt, level));
    EXPECT_NE(who.find(std::string(", ") + std::string(opponent::NameOf(level)) + ")"), std::string::npos) << who;
  }
}

// What a layer told, pass by pass, over a run of the game on the virtual platform
// in which Space is pressed in the waits after the passes in `space_after`.
std::vector<std::pair<int, std::string>> Told(const opponent::ComputerOptions& sides,
                                              const std::vector<int>& space_after, int passes,
                                              const std::map<int, opponent::ComputerOptions>& switch_at = {}) {
  VirtualPlatform sys;
  RunInputs options;
  options.computer = sides;
  options.computer.seed = 7;
  RunLayer layer(sys, std::move(options));
  std::vector<std::pair<int, std::string>> told;
  layer.TellComputerNews(
      [&](const std::string& who, const std::string& won) { told.emplace_back(layer.passes(), TitleWords(who, won)); });
  Game game(layer, Pictures::BuiltIn());
  int pass = 0;
  game.AfterEachPass([&](Mode) {
    ++pass;
    if (pass > passes) throw ProcessExit{0};
    if (const auto it = switch_at.find(pass); it != switch_at.end()) layer.SetComputer(it->second);
    for (int at : space_after) {
      if (at == pass) {
        sys.QueueEvents({{WindowEvent::Kind::kKeyDown, 32}, {WindowEvent::Kind::kKeyUp, 32}});
      }
    }
  });
  layer.Attach(game);
  RunForm1(game);
  return told;
}

TEST(WhoPlays, TheResultIsToldFromTheMatchsEndUntilTheNextStarts) {
  // The computer on the right beats a player 1 nobody moves well within 400 passes.
  const std::string who = "you (left) against the computer (right, hard)";
  const auto told = Told(Sides(std::nullopt, Level::kHard), {5, 600}, 620);
  ASSERT_EQ(told.size(), 3u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0], std::make_pair(1, who));
  EXPECT_EQ(told[1].second, who + " - the computer won");
  EXPECT_GT(told[1].first, 5);
  EXPECT_LT(told[1].first, 400);
  // Kept through the result and the title, gone once the second match is under way.
  EXPECT_EQ(told[2].second, who);
  EXPECT_GT(told[2].first, 600);
  EXPECT_LT(told[2].first, 604);
}

TEST(WhoPlays, TwoPeopleAreToldNothingAndANewOpponentIsToldWhenItTakesOver) {
  EXPECT_TRUE(Told(Sides(std::nullopt, std::nullopt), {5}, 300).empty());

  // The page's bar chooses another opponent during a match: the match ends as it
  // began, and the new pairing, with no result yet, is told when the title shows.
  const std::string hard = "you (left) against the computer (right, hard)";
  const auto told = Told(Sides(std::nullopt, Level::kHard), {5}, 700, {{10, Sides(Level::kEasy, std::nullopt)}});
  ASSERT_EQ(told.size(), 3u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0], std::make_pair(1, hard));
  EXPECT_EQ(told[1].second, hard + " - the computer won");
  EXPECT_EQ(told[2].second, "the computer (left, easy) against you (right)");
  // The result sequence lasts 75 passes, the title's first pass draws it.
  EXPECT_GT(told[2].first, told[1].first + 75);

  // And back to two people: the plain title.
  const auto back = Told(Sides(Level::kEasy, std::nullopt), {}, 30, {{3, Sides(std::nullopt, std::nullopt)}});
  EXPECT_EQ(back,
            (std::vector<std::pair<int, std::string>>{{1, "the computer (left, easy) against you (right)"}, {3, ""}}));
}

}  // namespace
}  // namespace daxo::app
