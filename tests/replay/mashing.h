#pragma once
// A script of random key mashing, the same for a seed everywhere.
#include <random>
#include <vector>

#include "backends/virtual/virtual_platform.h"
#include "record/script.h"

namespace daxo::replay::testing {

// Both players' eight letters and a key that only starts matches, pressed and
// released at random; never Escape.
inline std::vector<ScriptEvent> MashingScript(int passes, uint32_t seed) {
  const int16_t keys[] = {'Q', 'A', 'Z', 'S', 'O', 'J', 'K', 'M', ' '};
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> key(0, 8);
  std::bernoulli_distribution event(0.3), down(0.5);
  std::vector<ScriptEvent> script;
  for (int pass = 2; pass < passes; ++pass) {
    if (!event(gen)) continue;
    const auto kind = down(gen) ? VirtualEvent::Kind::kKeyDown : VirtualEvent::Kind::kKeyUp;
    script.push_back({pass, {kind, keys[key(gen)]}});
  }
  return script;
}

}  // namespace daxo::replay::testing
