// Runs the benchmarks and ends with a summary: each benchmark's time per frame and,
// where it measured one, its ratio to a memcpy of the surface, checked against its target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The plain memcpy benchmark (bench/paint_bench.cpp).
constexpr const char* kReference = "BM_SurfaceMemcpy";

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the median stands for the benchmark; otherwise the single run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.str();
      if (name.ends_with("/manual_time")) name.resize(name.size() - 12);
      Entry& e = entries_[name];
      if (e.from_median && !median) continue;
      e.from_median = median;
      e.us = run.GetAdjustedRealTime() * Scale(run.time_unit);
      e.ratio = Counter(run, "x_memcpy");
      e.target = Counter(run, "target_x_memcpy");
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    }
  }

  // "x memcpy" is the ratio measured beside a memcpy after every frame; "x alone" is the
  // time over that of the separate memcpy benchmark, which drifts with the machine's load.
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = entries_.find(kReference);
    const double alone_us = reference == entries_.end() ? 0.0 : reference->second.us;
    std::printf("\n%-30s %10s %9s %9s %10s\n", "per frame", "time (us)", "x memcpy", "x alone", "target");
    for (const std::string& name : order_) {
      const Entry& e = entries_[name];
      char ratio[16] = "", alone[16] = "", target[24] = "";
      if (e.ratio > 0) std::snprintf(ratio, sizeof ratio, "%.2f", e.ratio);
      if (alone_us > 0) std::snprintf(alone, sizeof alone, "%.2f", e.us / alone_us);
      if (e.target > 0) std::snprintf(target, sizeof target, "%.1f %s", e.target, e.ratio <= e.target ? "ok" : "MISS");
      std::printf("%-30s %10.1f %9s %9s %10s\n", name.c_str(), e.us, ratio, alone, target);
    }
    std::fflush(stdout);
  }

 private:
  struct Entry {
    double us = 0, ratio = 0, target = 0;
    bool from_median = false;
  };

  static double Counter(const Run& run, const char* name) {
    auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
  }

  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1.0;
      case benchmark::kMillisecond: return 1e3;
      case benchmark::kSecond: return 1e6;
    }
    return 1.0;
  }

  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
