/*
 * Turns integer lattice points and a seed into repeatable pseudo-random values and builds smooth
 * fields from them. Hash mixes the three inputs and scrambles the bits, Hash01 scales the result
 * into [0, 1), ValueNoise blends the four corner values around a point, and Fbm stacks several
 * ValueNoise layers with different seeds. Rng is a separate stream whose only state is a 64-bit
 * counter that each Next call advances.
 */
#include "assets/generate/noise.h"

#include <cmath>

namespace art {

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Dividing by 2^32 maps the whole 32-bit range into [0, 1), so even the largest hash stays just
// under 1.
double Hash01(int32_t x, int32_t y, uint32_t seed) { return Hash(x, y, seed) / 4294967296.0; }

double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const double tx = x - fx, ty = y - fy;
  // Quintic fade: no visible creases at the cell borders.
  const double sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  const double sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + 101u * static_cast<uint32_t>(i)) * weight;
    total += weight;
    weight *= 0.5;
    // Each octave doubles the frequency and shifts the origin, so the layers' cell borders do not
    // line up.
    x = x * 2 + 17.31;
    y = y * 2 + 5.77;
  }
  return sum / total;
}

uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits divided by 2^53 give a fraction in [0, 1), so the result runs from lo up to just
// short of hi.
double Rng::Uniform(double lo, double hi) { return lo + (hi - lo) * ((Next() >> 11) * (1.0 / 9007199254740992.0)); }

}  // namespace art
