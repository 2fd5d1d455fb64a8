// The window icon: the fighter's face from the front, 32 x 32, drawn pixel by
// pixel in the standard 16-colour palette (black, greys, white) with a see-through
// surround.
#include <algorithm>
#include <cmath>

#include "assets/generate/pictures.h"

namespace art {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlack = 0x000000, kDark = 0x808080, kLight = 0xC0C0C0, kWhite = 0xFFFFFF;

// Half width of the bell at height y (pixel units, top of the dome at 1.5).
double HalfWidth(double y) {
  if (y < 1.5) return 0;
  if (y < 10) return 8.6 * std::sqrt(std::max(0.0, 1 - std::pow((10 - y) / 8.5, 2)));
  return 8.6 + 6.6 * std::pow((y - 10) / 20, 1.5);
}

bool Inside(int x, int y) {
  if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
  const double cx = x + 0.5 - 16, cy = y + 0.5;
  return cy <= 30 && std::abs(cx) < HalfWidth(cy);
}

}  // namespace

daxo::Image MakeIcon() {
  daxo::Image icon(kSize, kSize, 0);  // fully transparent
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!Inside(x, y)) continue;
      const bool edge = !Inside(x - 1, y) || !Inside(x + 1, y) || !Inside(x, y - 1) || !Inside(x, y + 1);
      const double u = (x + 0.5 - 16) / HalfWidth(y + 0.5);
      uint32_t c = kLight;
      if (u > 0.45) c = kDark;  // the shaded side
      if (u > -0.62 && u < -0.36 && y >= 5 && y <= 27) c = kWhite;  // the highlight stripe
      if (y == 23) c = kDark;  // the seam
      if (y == 28) c = kDark;  // the lip
      if ((x >= 11 && x <= 13 && y >= 9 && y <= 11) || (x >= 18 && x <= 20 && y >= 9 && y <= 11)) c = kBlack;
      if (x >= 10 && x <= 21 && y >= 15 && y <= 18) c = kBlack;  // the mouth
      if (edge) c = kBlack;
      icon.at(x, y) = kOpaque | c;
    }
  return icon;
}

}  // namespace art
