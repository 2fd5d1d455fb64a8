#pragma once
#include <cstdint>
#include <random>

namespace daxo {

// Uniform values in [0, 1) from a fixed seed: every run of the game draws the same
// sequence, so a recorded key script always gives the same frames.
class FixedSeedRandom {
 public:
  double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_{0x0DA70};
};

}  // namespace daxo
