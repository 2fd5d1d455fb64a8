#pragma once
// Frame timing beside a memcpy of the surface's bytes, shared by the benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "stage/surface.h"

namespace daxo {

inline constexpr size_t kSurfaceWords = size_t{Surface::kWidth} * Surface::kHeight;
inline constexpr size_t kSurfaceBytes = kSurfaceWords * sizeof(uint32_t);

struct CopyBuffers {
  std::vector<uint32_t> from = std::vector<uint32_t>(kSurfaceWords, 0x123456);
  std::vector<uint32_t> to = std::vector<uint32_t>(kSurfaceWords);
};

inline void CopySurfaceBytes(CopyBuffers& b) {
  std::memcpy(b.to.data(), b.from.data(), kSurfaceBytes);
  benchmark::DoNotOptimize(b.to.data());
  benchmark::ClobberMemory();
}

// Times `frame` alone as the benchmark's time and a surface memcpy after each frame
// as the reference for the ratio; `prepare` runs untimed before each frame.
template <typename Frame, typename Prepare>
void RunFrames(benchmark::State& state, double target, Frame frame, Prepare prepare) {
  using Clock = std::chrono::steady_clock;
  CopyBuffers buffers;
  Clock::duration work{}, reference{};
  for (auto _ : state) {
    prepare();
    const auto t0 = Clock::now();
    frame();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    CopySurfaceBytes(buffers);
    const auto t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    work += t1 - t0;
    reference += t2 - t1;
  }
  state.counters["x_memcpy"] = static_cast<double>(work.count()) / static_cast<double>(reference.count());
  if (target > 0) state.counters["target_x_memcpy"] = target;
}

template <typename Frame>
void RunFrames(benchmark::State& state, double target, Frame frame) {
  RunFrames(state, target, frame, [] {});
}

}  // namespace daxo
