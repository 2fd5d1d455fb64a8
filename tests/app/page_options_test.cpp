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

  const auto both = ParsePageOptions({"--pause-at", "250", "--play", "/recordings/match.txt"}, error);
  ASSERT_TRUE(both) << error;
  EXPECT_EQ(both->play, "/recordings/match.txt");
  EXPECT_EQ(both->pause_at, 250);
}

TEST(PageOptions, MistakesAreRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--pause-at", "0"}, "pause-at must be a pass number of 1 or more, not \"0\""},
      {{"--pause-at", "-3"}, "pause-at must be a pass number of 1 or more, not \"-3\""},
      {{"--pause-at", "12x"}, "pause-at must be a pass number of 1 or more, not \"12x\""},
      {{"--pause-at", "99999999999"}, "pause-at must be a pass number of 1 or more, not \"99999999999\""},
      {{"--pause-at"}, "--pause-at needs a value"},
      {{"--play", ""}, "--play needs a value"},
      {{"--record", "x"}, "unknown option \"--record\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePageOptions(c.args, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace daxo
