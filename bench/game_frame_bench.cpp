// Whole frames of the game as it runs them, beside a memcpy of the surface: a match
// frame at its busiest (both fighters, all ten missiles in flight, both low-HP
// overlays, both bars) and a result-sequence frame with its banner.
#include <benchmark/benchmark.h>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "core/match.h"
#include "core/title.h"
#include "frame_timing.h"

namespace daxo {
namespace {

struct Running {
  Running() : g(sys, Pictures::BuiltIn()) { sys.CreateMainWindow(g.pics.icon, g.Pic); }
  VirtualPlatform sys;
  Game g;
};

GameState BusiestMatch() {
  GameState s;
  s.MODE = Mode::kGame;
  s.WAITMS = 15;
  s.HP1 = s.HP2 = 90;  // both overlays, no end of match
  s.Y1 = 100;  // one fighter in the air, one standing
  s.JUMP1 = 1;
  s.Y2 = 250;
  // Five missiles a side, mid-flight: they move and are drawn, none leaves or hits.
  const int16_t mx1[] = {104, 131, 161, 194, 230}, mx2[] = {536, 509, 479, 446, 410};
  for (int i = 1; i <= 5; ++i) {
    s.MX[0][i] = mx1[i - 1];
    s.MX[1][i] = mx2[i - 1];
    s.MDX[0][i] = s.MDX[1][i] = static_cast<int16_t>(21 + 3 * i);
    s.MY[0][i] = 150 + 30 * i;
    s.MY[1][i] = 140 + 30 * i;
    s.MDY[0][i] = 0.0002;
    s.MDY[1][i] = i % 2 ? -24 : 48;
  }
  return s;
}

void BM_WholeMatchFrame(benchmark::State& state) {
  Running r;
  const GameState start = BusiestMatch();
  RunFrames(state, 0, [&] {
    r.g.state = start;
    MatchFrame(r.g);
  });
  if (r.g.state.MODE != Mode::kGame || r.g.state.HP1 != 90 || r.g.state.HP2 != 90)
    state.SkipWithError("the frame did not stay the busiest match frame");
}
BENCHMARK(BM_WholeMatchFrame)->UseManualTime();

void BM_WholeResultFrame(benchmark::State& state) {
  Running r;
  r.g.state.MODE = Mode::kDemo;
  r.g.state.WINNER = 1;
  RunFrames(state, 0, [&] {
    r.g.state.CNT = 64;  // frame 25 with the banner sliding down
    DemoBranch(r.g);
  });
}
BENCHMARK(BM_WholeResultFrame)->UseManualTime();

}  // namespace
}  // namespace daxo
