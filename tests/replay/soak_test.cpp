// A long run of random key mashing through the replay runner, many whole matches,
// with the game's invariants checked after every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "mashing.h"
#include "replay_record.h"
#include "tools/replay/replay.h"

namespace daxo::replay {
namespace {

using testing::MashingScript;
using testing::PassRecord;

// Hands each complete line written to it to `check`, without keeping the output.
template <typename Check>
class LineSink : public std::streambuf {
 public:
  // This streambuf never sets a put area, so every write through the ostream reaches overflow or
  // xsputn.
  explicit LineSink(Check check) : check_(std::move(check)) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) Put(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  // check_ gets line_ by reference and line_ is cleared right after, so the check must not keep
  // it. Output after the last '\n' is never checked.
  void Put(char c) {
    if (c == '\n') {
      check_(line_);
      line_.clear();
    } else {
      line_ += c;
    }
  }
  Check check_;
  std::string line_;
};

// Returns the first broken rule, or "" if all hold. Y must be a multiple of 25 from -50 to 250 (so
// -75 gives "Y -75"), HP a multiple of 10 but possibly negative, and at most five of a player's
// six slots may be moving.
std::string Broken(const PassRecord& r) {
  static const std::string kModes[] = {"TITLEIN", "TITLE", "GAMEIN", "GAME", "DEMO"};
  if (std::find(std::begin(kModes), std::end(kModes), r.MODE) == std::end(kModes)) return "MODE " + r.MODE;
  for (const int y : {r.Y1, r.Y2})
    if (y % 25 != 0 || y < -50 || y > 250) return "Y " + std::to_string(y);
  for (const int hp : {r.HP1, r.HP2})
    if (hp % 10 != 0) return "HP " + std::to_string(hp);
  for (int row = 0; row < 2; ++row) {
    int in_flight = 0;
    for (int i = 0; i < 6; ++i) in_flight += r.MDY[row][i] != 0;
    if (in_flight > 5) return "six missiles in flight";
    // Slot 0 is never launched, so nothing ever writes it.
    if (r.MDY[row][0] != 0 || r.MX[row][0] != 0 || r.MY[row][0] != 0 || r.MDX[row][0] != 0) return "slot 0 launched";
  }
  return "";
}

TEST(Soak, RandomMashingKeepsTheInvariants) {
  constexpr int kPasses = 100000;
  Options options;
  options.passes = kPasses;

  int lines = 0, matches = 0, wins[4] = {};
  std::string previous_mode, first_fault;
  PassRecord r;
  // r is reused for every line, and ParseRecord overwrites each field it reaches.
  auto check = [&](const std::string& line) {
    ++lines;
    if (!testing::ParseRecord(line, r)) {
      if (first_fault.empty()) first_fault = "unreadable: " + line;
      return;
    }
    // Pass n must be the n-th line, so a gap or repeat shows up as "out of order".
    std::string fault = r.pass != lines ? "out of order" : Broken(r);
    // A change from GAME to DEMO is one finished match. The index WINNER & 3 keeps a bad winner (5
    // gives 1) inside wins, while the fault is still recorded.
    if (previous_mode == "GAME" && r.MODE == "DEMO") {
      ++matches;
      if (r.WINNER < 1 || r.WINNER > 3) fault = "WINNER " + std::to_string(r.WINNER);
      ++wins[r.WINNER & 3];
    }
    // Only the first fault and its line are kept, so a report over 100000 passes stays short.
    if (!fault.empty() && first_fault.empty())
      first_fault = "pass " + std::to_string(r.pass) + ": " + fault + "\n" + line;
    previous_mode = r.MODE;
  };
  LineSink<decltype(check)> sink(check);
  std::ostream out(&sink);
  std::ostringstream err;

  // The mashing script is built in memory with an empty name and a fixed seed, so every run plays
  // the same passes.
  ASSERT_EQ(replay::Run(options, Script{MashingScript(kPasses, 20240611), ""}, out, err), 0) << err.str();
  EXPECT_EQ(first_fault, "");
  EXPECT_EQ(lines, kPasses);
  // The mashing must really play: many whole matches, won by both sides.
  EXPECT_GE(matches, 100);
  EXPECT_GT(wins[1], 0);
  EXPECT_GT(wins[2], 0);
  std::printf("%d matches: player 1 won %d, player 2 won %d, %d draws\n", matches, wins[1], wins[2], wins[3]);
}

}  // namespace
}  // namespace daxo::replay
