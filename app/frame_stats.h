#pragma once
// The frame report of `daxo --stats`: how many passes of the frame loop ran in each
// mode, how regularly they came, and how soon the first frame was on screen.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace daxo::app {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;

  // A pass that asks to wait this long or longer holds its picture on purpose (the
  // title, 800 ms, before it takes keys): the time to the next pass is a pause, not
  // a frame, and stays out of the periods.
  static constexpr int kHoldMs = 100;

  FrameStats();

  // A pass's branch ran in `mode` and was done at `now`; `wait_ms` is the wait it
  // asks for before the next pass. A pass's period runs from the end of the previous
  // branch to the end of its own, so a branch that stalls lengthens its own period,
  // and the frame it draws reaches the screen that much late.
  void AddPass(Clock::time_point now, std::string_view mode, int wait_ms);

  // Three lines, each starting "daxo: ": the passes per mode, the frame period
  // (median, 99th percentile, longest and its mode) and the time from the start of
  // the program to the first frame on screen, when one was.
  std::string Summary(std::optional<Clock::duration> first_frame) const;

 private:
  int64_t passes_ = 0;
  std::vector<std::pair<std::string, int64_t>> modes_;  // the game's modes, then others as met
  std::map<int64_t, int64_t> periods_;  // count of periods by length in tenths of a millisecond
  int64_t period_count_ = 0;
  Clock::duration longest_{};
  std::string longest_mode_;
  std::optional<Clock::time_point> last_;
  bool last_held_ = false;
};

}  // namespace daxo::app
