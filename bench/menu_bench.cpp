// The menu drawn as the game would draw it every frame: the overlay cleared, then a
// page of twenty lines of thirty characters, with the stage filling a 1920 x 1080
// screen (scale 2.25), beside a memcpy of the overlay after each frame.
// Target: at most 4 times that memcpy; 8 with every line outlined, which draws each
// letter twice, the rim wider and softer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "backends/common/overlay_cache.h"
#include "menu/font.h"
#include "menu/overlay.h"
#include "menu/status_layer.h"
#include "stage/scaler.h"

namespace daxo {
namespace {

void BM_MenuPage(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool outlined = state.range(0) != 0;
  const menu::Font& font = menu::Font::BuiltIn();
  menu::Overlay overlay(FitStage(1920, 1080).w / 640.0f);
  std::vector<uint32_t> copy(overlay.pixels().size());
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) lines.push_back("Line " + std::to_string(10 + i) + ": Against the computer!");
  Clock::duration work{}, reference{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    overlay.Clear();
    for (int i = 0; i < 20; ++i) {
      const float y = 10.0f + 23.0f * static_cast<float>(i);
      if (outlined) {
        font.DrawOutlined(overlay, lines[i], 40.5f, y, 20, {0xFFFFFF, 1});
      } else {
        font.Draw(overlay, lines[i], 40.5f, y, 20, {0xFFFFFF, 1});
      }
    }
    benchmark::DoNotOptimize(overlay.pixels().data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), overlay.pixels().data(), copy.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    work += t1 - t0;
    reference += t2 - t1;
  }
  state.counters["x_memcpy"] = static_cast<double>(work.count()) / static_cast<double>(reference.count());
  state.counters["target_x_memcpy"] = outlined ? 8.0 : 4.0;
}
BENCHMARK(BM_MenuPage)->Arg(0)->Arg(1)->UseManualTime();

// The status lines painted anew, as the platform asks when they change: the layer for
// a 1920 x 1080 screen cleared, the words and the score drawn, and the rows with ink
// found. It costs a frame that much more, a few times a match; target 4 ms.
void BM_StatusRepaint(benchmark::State& state) {
  const StageRect fit = FitStage(1920, 1080);
  menu::StatusLayer status;
  OverlayCache cache;
  cache.Set(&status);
  int round = 0;
  for (auto _ : state) {
    status.Show({round++ % 2 ? "you (left) against the computer (right, normal) - the computer won" : "a draw"},
                "3 - 2");
    benchmark::DoNotOptimize(cache.For(fit.w, fit.h));
    benchmark::ClobberMemory();
  }
  state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_StatusRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daxo
