// The sync test: at every pass the game goes back some passes and runs them again
// with the same keys, as online play does after a wrong guess, and must come out the
// same, field by field and pixel by pixel, printing what a plain run prints.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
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

// Runs `script` at every distance from 1 to 8 passes back, each against a plain run.
void EveryDistance(const Script& script, std::optional<int> passes) {
  Options options;
  options.passes = passes;
  const std::string plain = Plain(options, script);
  for (int back = 1; back <= 8; ++back) {
    SCOPED_TRACE("going back " + std::to_string(back));
    options.sync_test = back;
    std::ostringstream out, err;
    ASSERT_EQ(replay::Run(options, script, out, err), 0) << err.str();
    EXPECT_TRUE(out.str() == plain) << "the output differs from a plain run";
  }
}

TEST(SyncTest, TheScenariosAtEveryDistance) {
  for (const char* name : {"draw.txt", "knockout.txt", "standing.txt"}) {
    SCOPED_TRACE(name);
    EveryDistance(ScriptFile(name), std::nullopt);
  }
}

// Whole matches with keys going down and up at random, title and result sequence and all.
TEST(SyncTest, ALongRandomScriptAtEveryDistance) {
  EveryDistance(Script{testing::MashingScript(3000, 20261213), ""}, 3000);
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
