#include "app/frame_stats.h"

#include <algorithm>

namespace daxo::app {
namespace {

// Listed in this order, even when none ran, so every report reads the same way.
constexpr std::string_view kGameModes[] = {"TITLEIN", "TITLE", "GAMEIN", "GAME", "DEMO"};

// Tenths of a millisecond, to the nearest: the report's precision, and few enough
// distinct values that a long session keeps only a small table.
int64_t Tenths(FrameStats::Clock::duration d) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  return (us + 50) / 100;
}

std::string Milliseconds(int64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

// The nearest-rank percentile: the smallest length with at least `percent` of the
// periods at or below it.
int64_t Percentile(const std::map<int64_t, int64_t>& counts, int64_t total, int64_t percent) {
  const int64_t rank = std::max<int64_t>(1, (total * percent + 99) / 100);
  int64_t seen = 0;
  for (const auto& [tenths, count] : counts) {
    seen += count;
    if (seen >= rank) return tenths;
  }
  return counts.empty() ? 0 : counts.rbegin()->first;
}

}  // namespace

FrameStats::FrameStats() {
  for (const std::string_view m : kGameModes) modes_.emplace_back(m, 0);
}

void FrameStats::AddPass(Clock::time_point now, std::string_view mode, int wait_ms) {
  ++passes_;
  auto it = std::find_if(modes_.begin(), modes_.end(), [&](const auto& m) { return m.first == mode; });
  if (it == modes_.end()) it = modes_.emplace(modes_.end(), mode, 0);
  ++it->second;

  if (last_ && !last_held_) {
    const Clock::duration period = now - *last_;
    ++periods_[Tenths(period)];
    ++period_count_;
    if (period_count_ == 1 || period > longest_) {
      longest_ = period;
      longest_mode_ = mode;
    }
  }
  last_ = now;
  last_held_ = wait_ms >= kHoldMs;
}

std::string FrameStats::Summary(std::optional<Clock::duration> first_frame) const {
  std::string text = "daxo: " + std::to_string(passes_) + (passes_ == 1 ? " pass (" : " passes (");
  for (size_t i = 0; i < modes_.size(); ++i) {
    const std::string& name = modes_[i].first;
    text += (i ? ", " : "") + (name.empty() ? std::string("\"\"") : name) + " " + std::to_string(modes_[i].second);
  }
  text += ")\n";

  if (period_count_ == 0) {
    text += "daxo: no frame period measured\n";
  } else {
    text += "daxo: frame period median " + Milliseconds(Percentile(periods_, period_count_, 50)) +
            ", 99th percentile " + Milliseconds(Percentile(periods_, period_count_, 99)) + ", longest " +
            Milliseconds(Tenths(longest_)) + " (" + longest_mode_ + ")\n";
  }

  if (first_frame) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*first_frame).count();
    text += "daxo: first frame on screen " + std::to_string(ms) + " ms after start\n";
  } else {
    text += "daxo: no frame reached the screen\n";
  }
  return text;
}

}  // namespace daxo::app
