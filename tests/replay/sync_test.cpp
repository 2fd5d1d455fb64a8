// The sync test: at every pass the game goes back some passes and runs them again
// with the same keys, as online play does after a wrong guess, and must come out the
// same, field by field and pixel by pixel, printing what a plain run prints.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mashing.h"
#include "tools/replay/replay.h"

namespace daxo::replay {
namespace {

std::string Plain(const Options& options, const Script& script) {
  std::ostringstream out, err;
  EXPECT_EQ(replay::Run(options, script, out, err), 0) << err.str();
  return out.str();
}

Script ScriptFile(const std::string& name) {
  std::ifstream in(std::string(DAXO_SOURCE_DIR) + "/tests/replay/scripts/" + name);
  return ParseScript(in, name);
}

TEST(SyncTest, EveryDistanceAgreesWithThePlainRun) {
  struct Case {
    std::string name;
    Script script;
    int passes;
  };
  const Case cases[] = {
      {"draw.txt", ScriptFile("draw.txt"), 0},
      {"knockout.txt", ScriptFile("knockout.txt"), 0},
      {"standing.txt", ScriptFile("standing.txt"), 0},
      // Several whole matches with keys going down and up at random, title and all.
      {"mashing", Script{testing::MashingScript(6000, 20261213), ""}, 6000},
  };
  for (const Case& c : cases) {
    Options options;
    if (c.passes) options.passes = c.passes;
    const std::string plain = Plain(options, c.script);
    for (int back = 1; back <= 8; ++back) {
      SCOPED_TRACE(c.name + ", going back " + std::to_string(back));
      options.sync_test = back;
      std::ostringstream out, err;
      ASSERT_EQ(replay::Run(options, c.script, out, err), 0) << err.str();
      EXPECT_TRUE(out.str() == plain) << "the output differs from a plain run";
    }
  }
}

TEST(SyncTest, AComputerMatchRunsAgainAlike) {
  Options options;
  options.passes = 3000;
  std::string error;
  ASSERT_TRUE(opponent::ParseSides("1:hard,2:easy", options.computer, error)) << error;
  const Script start{{{3, {WindowEvent::Kind::kKeyDown, ' '}}}, ""};
  const std::string plain = Plain(options, start);
  options.sync_test = 8;
  std::ostringstream out, err;
  ASSERT_EQ(replay::Run(options, start, out, err), 0) << err.str();
  EXPECT_TRUE(out.str() == plain);
}

TEST(SyncTest, AskedBeyondReachIsAMistake) {
  for (const char* n : {"0", "15", "x"}) {
    SCOPED_TRACE(n);
    EXPECT_THROW(ParseArgs({"--sync-test", n, "s.txt"}), UsageError);
  }
}

}  // namespace
}  // namespace daxo::replay
