#include "stage/blend.h"

namespace daxo {
namespace {

// x * f / 255, rounded, for x and f in 0..255.
inline uint32_t Scale255(uint32_t x, uint32_t f) {
  const uint32_t t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

void BlendOver(const uint32_t* layer, int layer_pitch, int width, int height, uint32_t* dest, int dest_pitch) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = layer + static_cast<long>(y) * layer_pitch;
    uint32_t* to = dest + static_cast<long>(y) * dest_pitch;
    for (int x = 0; x < width; ++x) {
      const uint32_t s = from[x];
      const uint32_t a = s >> 24;
      if (a == 0) continue;  // most of the layer is clear
      if (a == 255) {
        to[x] = s & 0xFFFFFF;
        continue;
      }
      const uint32_t d = to[x], keep = 255 - a;
      const uint32_t r = ((s >> 16) & 0xFF) + Scale255((d >> 16) & 0xFF, keep);
      const uint32_t g = ((s >> 8) & 0xFF) + Scale255((d >> 8) & 0xFF, keep);
      const uint32_t b = (s & 0xFF) + Scale255(d & 0xFF, keep);
      // A layer whose colour exceeds its alpha is not premultiplied; clamp rather than wrap.
      to[x] = (r > 255 ? 255 : r) << 16 | (g > 255 ? 255 : g) << 8 | (b > 255 ? 255 : b);
    }
  }
}

uint32_t Unpremultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 0 || a == 255) return a == 0 ? 0 : argb;
  auto channel = [a](uint32_t c) {
    const uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  return a << 24 | channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 | channel(argb & 0xFF);
}

}  // namespace daxo
