// The computer's decision after a pass, at each level, through a busy match: both
// fighters jumping and firing at random, so that missiles are always in flight.
// Target: 50 us a decision at every level.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "opponent/computer.h"
#include "opponent/model.h"

namespace daxo::opponent {
namespace {

const std::vector<GameState>& BusyMatch() {
  static const std::vector<GameState> states = [] {
    std::vector<GameState> out;
    GameState s;
    s.MODE = Mode::kGame;
    s.Y1 = s.Y2 = kFloor;
    std::mt19937 random(11);
    for (int pass = 0; pass < 2000; ++pass) {
      s.HP1 = s.HP2 = 640;  // the match never ends
      for (int p = 1; p <= 2; ++p)
        for (bool& held : s.KEY[p]) held = random() % 2 == 0;
      StepMatch(s);
      out.push_back(s);
    }
    return out;
  }();
  return states;
}

void BM_ComputerDecision(benchmark::State& state) {
  const std::vector<GameState>& match = BusyMatch();
  ComputerPlayer player(2, static_cast<Level>(state.range(0)), 1);
  std::vector<WindowEvent> events;
  size_t i = 0;
  for (auto _ : state) {
    events.clear();
    player.AfterPass(match[i], events);
    benchmark::DoNotOptimize(events.data());
    if (++i == match.size()) i = 0;
  }
}
BENCHMARK(BM_ComputerDecision)
    ->ArgName("level")
    ->Arg(static_cast<int>(Level::kEasy))
    ->Arg(static_cast<int>(Level::kNormal))
    ->Arg(static_cast<int>(Level::kHard))
    ->Arg(static_cast<int>(Level::kExpert))
    ->Arg(static_cast<int>(Level::kAdaptive))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace daxo::opponent
