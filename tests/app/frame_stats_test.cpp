// The frame report, fed with made-up times: which pass a period belongs to, the
// statistics over the periods, the title's hold, and the report's lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/frame_stats.h"

namespace daxo::app {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Pass {
  microseconds after;  // since the previous pass's branch ended
  std::string mode;
  int wait_ms = 15;
};

// Feeds the passes from an arbitrary moment of the clock.
FrameStats Feed(const std::vector<Pass>& passes) {
  FrameStats stats;
  FrameStats::Clock::time_point now{std::chrono::hours(30)};
  for (const Pass& p : passes) {
    now += p.after;
    stats.AddPass(now, p.mode, p.wait_ms);
  }
  return stats;
}

// The report's line about the frame period.
std::string PeriodLine(const FrameStats& stats) {
  const std::string text = stats.Summary(std::nullopt);
  const size_t start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) + 1 - start);
}

TEST(FrameStats, WholeReport) {
  const FrameStats stats = Feed({{{}, "TITLEIN", 800},
                                 {milliseconds(801), "TITLE"},
                                 {microseconds(16'040), "TITLE"},
                                 {microseconds(16'960), "GAMEIN"},
                                 {microseconds(16'250), "GAME"},
                                 {microseconds(16'600), "X"}});
  EXPECT_EQ(stats.Summary(microseconds(95'900)),
            "daxo: 6 passes (TITLEIN 1, TITLE 2, GAMEIN 1, GAME 1, DEMO 0, X 1)\n"
            "daxo: frame period median 16.3 ms, 99th percentile 17.0 ms, longest 17.0 ms (GAMEIN)\n"
            "daxo: first frame on screen 95 ms after start\n");

  // A second copy ends before its first pass.
  EXPECT_EQ(FrameStats().Summary(std::nullopt),
            "daxo: 0 passes (TITLEIN 0, TITLE 0, GAMEIN 0, GAME 0, DEMO 0)\n"
            "daxo: no frame period measured\n"
            "daxo: no frame reached the screen\n");
}

// Periods of 1.66 ms to 201.66 ms in a scattered order: the statistics sort them,
// and the longest belongs to the pass whose branch ended it, not to the one before.
TEST(FrameStats, MedianPercentileAndLongestOfScatteredPeriods) {
  std::vector<Pass> passes{{{}, "TITLE"}};
  for (int i = 0; i < 201; ++i) {
    const int ms = i * 37 % 201 + 1;
    passes.push_back({microseconds(ms * 1000 + 660), ms == 201 ? "GAMEIN" : "GAME"});
  }
  EXPECT_EQ(PeriodLine(Feed(passes)),
            "daxo: frame period median 101.7 ms, 99th percentile 199.7 ms, longest 201.7 ms (GAMEIN)\n");
}

struct HoldCase {
  const char* name;
  std::vector<Pass> passes;
  std::string period_line;
};

TEST(FrameStats, TitleHoldIsNoFrameButAStallBeforeItIs) {
  const HoldCase cases[] = {
      {"the title held 800 ms as asked",
       {{{}, "DEMO"}, {milliseconds(16), "TITLEIN", 800}, {milliseconds(801), "TITLE"}, {milliseconds(17), "TITLE"}},
       "daxo: frame period median 16.0 ms, 99th percentile 17.0 ms, longest 17.0 ms (TITLE)\n"},
      {"the title's branch stalled for a second before its hold",
       {{{}, "DEMO"}, {milliseconds(1016), "TITLEIN", 800}, {milliseconds(1), "TITLE"}, {milliseconds(17), "TITLE"}},
       "daxo: frame period median 17.0 ms, 99th percentile 1016.0 ms, longest 1016.0 ms (TITLEIN)\n"},
      {"only holds", {{{}, "TITLEIN", 800}, {milliseconds(801), "TITLEIN", 800}}, "daxo: no frame period measured\n"},
  };
  for (const HoldCase& c : cases) EXPECT_EQ(PeriodLine(Feed(c.passes)), c.period_line) << c.name;
}

}  // namespace
}  // namespace daxo::app
