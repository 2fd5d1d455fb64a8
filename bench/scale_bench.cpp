// Showing a frame on a larger screen without a graphics processor: the stage enlarged
// into the window's memory, beside a memcpy of that whole window after each frame.
// Target: at most 1.5 times that memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "stage/scaler.h"
#include "stage/surface.h"

namespace daxo {
namespace {

void BM_ScaleStage(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<uint32_t> stage(static_cast<size_t>(Surface::kWidth) * Surface::kHeight);
  for (size_t i = 0; i < stage.size(); ++i) stage[i] = static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint32_t> window(static_cast<size_t>(width) * height), copy(window.size());
  const StageRect to = FitStage(width, height);
  StageScaler scaler;
  Clock::duration work{}, reference{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scaler.Scale(stage.data(), window.data(), width, to);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), window.data(), window.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    work += t1 - t0;
    reference += t2 - t1;
  }
  state.counters["x_memcpy"] = static_cast<double>(work.count()) / static_cast<double>(reference.count());
  state.counters["target_x_memcpy"] = 1.5;
}
BENCHMARK(BM_ScaleStage)->Args({1920, 1080})->Args({2560, 1440})->UseManualTime();

}  // namespace
}  // namespace daxo
