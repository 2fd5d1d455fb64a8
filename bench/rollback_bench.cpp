// Online play's rollback as it happens when the other side's keys arrive late: back to
// the state 8 passes ago, those passes run again with the corrected keys (only the
// last one painted), the sounds put right; beside one ordinary pass of the same busy
// match. Target: the whole rollback within 1 ms.
#include <benchmark/benchmark.h>

#include <random>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/input.h"
#include "net/state_history.h"

namespace daxo::net {
namespace {

// A match on a virtual platform, both fighters pressing and letting go of every key at
// random, its HP kept high so that it never ends; `passes` of it already run.
struct BusyMatch {
  explicit BusyMatch(int passes) : history(sys), game(history, Pictures::BuiltIn()) {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    for (int p = 1; p <= passes; ++p) Run(p);
  }
  PassInputs KeysOf(int pass) const {
    std::mt19937 random(static_cast<uint32_t>(pass));
    PassInputs in;
    if (pass == 3) in.p1.bits = PassInput::kAnyDown;
    for (int player = 1; player <= 2; ++player)
      for (int column = 0; column < 4; ++column) {
        const unsigned roll = random() % 16;
        if (roll == 0) in.of(player).bits |= PassInput::Down(column);
        if (roll == 1) in.of(player).bits |= PassInput::Up(column);
      }
    return in;
  }
  void Keys(int pass, WindowEvents& handlers) {
    game.state.HP1 = game.state.HP2 = 640;
    Deliver(KeysOf(pass), handlers);
  }
  void Run(int pass) {
    history.RunNew(pass, [this](int p, WindowEvents& h) { Keys(p, h); });
  }
  VirtualPlatform sys;
  StateHistory history;
  Game game;
};

void BM_OnePass(benchmark::State& state) {
  BusyMatch m(300);
  int pass = 300;
  for (auto _ : state) m.Run(++pass);
  state.counters["passes"] = pass;
}
BENCHMARK(BM_OnePass)->Unit(benchmark::kMicrosecond);

void BM_RollbackOf8Passes(benchmark::State& state) {
  BusyMatch m(300);
  for (auto _ : state) {
    m.history.RunAgain(293, 300, [&](int p, WindowEvents& h) { m.Keys(p, h); });
    benchmark::DoNotOptimize(m.game.Pic.image().pixels.data());
  }
  if (m.game.state.MODE != Mode::kGame) state.SkipWithError("the match is not on");
}
BENCHMARK(BM_RollbackOf8Passes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace daxo::net
