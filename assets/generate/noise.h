#pragma once
// Deterministic randomness for the generator: the same seed gives the same
// picture on every run, so the committed files can be rebuilt byte for byte.
#include <cstdint>

namespace art {

uint32_t Hash(int32_t x, int32_t y, uint32_t seed);
double Hash01(int32_t x, int32_t y, uint32_t seed);  // [0, 1)

// Smooth value noise in [0, 1]; one lattice cell per unit.
double ValueNoise(double x, double y, uint32_t seed);
// Sum of `octaves` value noises, each twice as fine and half as strong; [0, 1].
double Fbm(double x, double y, uint32_t seed, int octaves = 4);

// A small random source (splitmix64) for choosing shapes.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform(double lo = 0, double hi = 1);

 private:
  uint64_t state_;
};

}  // namespace art
