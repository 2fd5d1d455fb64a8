// The page's address turned into the program's options: what a shared link can ask.
#include <gtest/gtest.h>

#include "app/page_options.h"

namespace daxo {
namespace {

TEST(PageOptions, PlayAndPauseAt) {
  std::string error;
  const auto none = ParsePageOptions({}, error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->play, "");
  EXPECT_EQ(none->pause_at, 0);

  // Options may come in any order: pause-at before play still fills both fields. With no cpu
  // option the computer takes no side.
  const auto both = ParsePageOptions({"--pause-at", "250", "--play", "/recordings/match.txt"}, error);
  ASSERT_TRUE(both) << error;
  EXPECT_EQ(both->play, "/recordings/match.txt");
  EXPECT_EQ(both->pause_at, 250);
  EXPECT_FALSE(both->computer.any());
}

// cpu= and level= as the page passes them on: which sides the computer takes, how well.
TEST(PageOptions, TheComputersSidesAndLevel) {
  // With no level given, a side plays at normal. A side with its own level keeps it, and only
  // sides without one take the level option: "1:hard,2" with level easy gives "1:hard,2:easy". A
  // seed alone picks no side, so DescribeSides gives "".
  const struct {
    std::vector<std::string> args;
    const char* sides;  // as DescribeSides tells them
  } cases[] = {
      {{"--cpu", "2"}, "2:normal"},
      {{"--cpu", "1"}, "1:normal"},
      {{"--cpu", "2", "--level", "hard"}, "2:hard"},
      {{"--level", "easy", "--cpu", "1,2"}, "1:easy,2:easy"},
      {{"--cpu", "1:hard,2", "--level", "easy"}, "1:hard,2:easy"},
      {{"--seed", "1700000000000", "--cpu", "2", "--level", "normal"}, "2:normal"},
      {{"--seed", "1700000000000"}, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto options = ParsePageOptions(c.args, error);
    ASSERT_TRUE(options) << c.sides << ": " << error;
    EXPECT_EQ(opponent::DescribeSides(options->computer), c.sides);
  }
  // `error` is reused by the calls below, so each ASSERT's message shows only the latest failure.
  std::string error;
  const auto joiner =
      ParsePageOptions({"--online", "join", "--room", "r1", "--trace", "yes", "--test-link", "30,30,10,7"}, error);
  ASSERT_TRUE(joiner) << error;
  EXPECT_EQ(joiner->online, PageOptions::Online::kJoin);
  EXPECT_EQ(joiner->room, "r1");
  EXPECT_TRUE(joiner->trace);
  // The test-link text reads as DELAY,JITTER,LOSS,SEED. Here 30,30,10,7 becomes delay 30, jitter
  // 30 and a loss fraction of 0.1 (the 10 percent divided by 100), with the seed 7 kept apart in
  // trouble_seed.
  EXPECT_EQ(joiner->trouble, (net::LinkTrouble{30, 30, 0.1}));
  EXPECT_EQ(joiner->trouble_seed, 7u);
  // test-desync on its own still yields a trouble value, with zero delay, jitter and loss and its
  // last field set.
  const auto liar = ParsePageOptions({"--online", "join", "--room", "r1", "--test-desync", "yes"}, error);
  ASSERT_TRUE(liar && liar->trouble) << error;
  EXPECT_EQ(*liar->trouble, (net::LinkTrouble{0, 0, 0, true}));
  const auto host = ParsePageOptions({"--online", "host"}, error);
  ASSERT_TRUE(host) << error;
  EXPECT_EQ(host->online, PageOptions::Online::kHost);
  // A plain host has trace off and no trouble value.
  EXPECT_FALSE(host->trace || host->trouble);

  // The seed keeps its whole value, above 32 bits, in computer.seed.
  const auto seeded = ParsePageOptions({"--cpu", "2", "--seed", "1700000000123"}, error);
  ASSERT_TRUE(seeded) << error;
  EXPECT_EQ(seeded->computer.seed, 1700000000123u);
}

// Each mistake must make ParsePageOptions fail, and the message must match exactly. Only the first
// mistake is reported: pause-at 0 followed by an unknown --record names the pause-at value. "12x",
// "-3" and a value too large for the pass count are all refused with the same message, quoting the
// text as given.
TEST(PageOptions, MistakesAreRefusedWithAMessage) {
  // This is the start shared by every cpu refusal. Repeated sides, side 0 or 3, an unknown level
  // and a trailing comma all end with the quoted text.
  const std::string not_sides =
      "cpu must be 1, 2 or 1,2, the sides the computer plays (each may add :easy, :normal, :hard, :expert or "
      ":adaptive), not ";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--pause-at", "0"}, "pause-at must be a pass number of 1 or more, not \"0\""},
      {{"--pause-at", "-3"}, "pause-at must be a pass number of 1 or more, not \"-3\""},
      {{"--pause-at", "12x"}, "pause-at must be a pass number of 1 or more, not \"12x\""},
      {{"--pause-at", "99999999999"}, "pause-at must be a pass number of 1 or more, not \"99999999999\""},
      {{"--pause-at"}, "--pause-at needs a value"},
      {{"--pause-at", "0", "--record", "x"}, "pause-at must be a pass number of 1 or more, not \"0\""},  // the first
      {{"--play", ""}, "--play needs a value"},
      {{"--record", "x"}, "unknown option \"--record\""},
      {{"--cpu", "3"}, not_sides + "\"3\""},
      {{"--cpu", "0,2"}, not_sides + "\"0,2\""},
      {{"--cpu", "2,2"}, not_sides + "\"2,2\""},
      {{"--cpu", "2:master"}, not_sides + "\"2:master\""},
      {{"--cpu", "2,"}, not_sides + "\"2,\""},
      {{"--cpu", ""}, "--cpu needs a value"},
      {{"--cpu", "2", "--level", "Hard"}, "level must be easy, normal, hard, expert or adaptive, not \"Hard\""},
      {{"--level", "hard"}, "level goes with cpu, as in cpu=2&level=hard"},
      {{"--cpu", "2", "--seed", "-1"}, "seed: expected a whole number from 0 to 18446744073709551615, not \"-1\""},
      {{"--online", "guest"}, "online must be host or join, not \"guest\""},
      {{"--online", "join"}, "a join names the room to join, and only a join does"},
      {{"--online", "host", "--room", "r1"}, "a join names the room to join, and only a join does"},
      {{"--room", "r1"}, "join, trace, test-link and test-desync go with an online match"},
      {{"--test-link", "30,30,10,7"}, "join, trace, test-link and test-desync go with an online match"},
      {{"--test-desync", "yes"}, "join, trace, test-link and test-desync go with an online match"},
      {{"--online", "host", "--cpu", "2"}, "play, pause-at and cpu cannot be used in an online match"},
      {{"--online", "host", "--test-link", "30,30"},
       "test-link must be DELAY,JITTER,LOSS,SEED: milliseconds up to 10000 with JITTER at most DELAY, a percentage "
       "and a whole number, as 30,30,10,7; not \"30,30\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // A failed parse gives an empty result, which tests false.
    EXPECT_FALSE(ParsePageOptions(c.args, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace daxo
