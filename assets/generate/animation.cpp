// DAXO_A: the walk towards the viewer after a match. 160 x 120 frames side by
// side: a field under a pale sky with dark trees and hills on the horizon, and
// the fighter marching out of the distance until its face fills the picture.
// Muted 16-colour palette, shared by every frame.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "assets/generate/metal.h"
#include "assets/generate/noise.h"
#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

constexpr int kFrameW = 160, kFrameH = 120, kStripW = 4324;
constexpr double kHorizon = 49;
constexpr double kEyeHeight = 0.745;  // the camera, in fighter heights above the ground

const std::vector<uint32_t> kPalette = {
    0x000000, 0x2B332C, 0x465244, 0x5E6B58, 0x74816A, 0x8A967C, 0xA3AC90, 0x7F8C8C,
    0xA9B5BA, 0xC3CDD1, 0xD9E0E2, 0x404448, 0x6A6E72, 0x94989B, 0xBEC1C3, 0xEDEFEF,
};

double TreeLine(double x) { return kHorizon - 4 - 5 * Fbm(x / 7.0, 0.5, 201, 3) - 3 * std::sin(x / 23.0 + 1); }
double HillLine(double x) { return kHorizon - 9 - 9 * Fbm(x / 40.0, 1.5, 203, 3); }

Color Scene(double x, double y) {
  if (y < kHorizon) {
    Color c = Mix(Hex(0xC3CDD1), Hex(0xDDE3E4), Smoothstep(0, kHorizon, y));
    if (y > HillLine(x)) c = Mix(Hex(0x8E9A98), Hex(0x7A8884), Smoothstep(HillLine(x), kHorizon, y));
    if (y > TreeLine(x)) c = Mix(Hex(0x46524A), Hex(0x2E362F), Fbm(x / 3.0, y / 3.0, 207, 2));
    return c;
  }
  // The field: rows that widen towards the viewer, greener and darker close up.
  const double v = (y - kHorizon) / (kFrameH - kHorizon);
  Color c = Mix(Hex(0x97A283), Hex(0x5A6A4E), std::pow(v, 0.8));
  const double rows = Fbm(x / (6 + 30 * v), (y - kHorizon) / (1 + 4 * v), 211, 3) - 0.5;
  return Scaled(c, 1 + rows * 0.22);
}

// The fighter seen from the front, in its own units: 1 high, the top of the dome
// at y 0 and the soles at y 1, centred on x 0.
double BellHalfWidth(double y) {
  const double t = y / 0.71;
  if (t <= 0) return 0;
  double w = t < 0.22 ? 0.2 * std::sqrt(std::max(0.0, 1 - std::pow((0.22 - t) / 0.22, 2)))
                      : 0.2 + 0.31 * std::pow((t - 0.22) / 0.78, 1.7);
  return w + 0.04 * Smoothstep(0.85, 1.05, t);
}
double BellRim(double x) {
  const double u = Clamp(x / BellHalfWidth(0.71), -1, 1);
  return 0.71 + 0.035 * std::sqrt(1 - u * u);
}
double BellSdf(Vec p) {
  const double s = (BellHalfWidth(p.y + 0.002) - BellHalfWidth(p.y - 0.002)) / 0.004;
  return std::max({(std::abs(p.x) - BellHalfWidth(p.y)) / std::sqrt(1 + s * s), -p.y, p.y - BellRim(p.x)});
}
double BellShade(Vec p, double px) {  // px: one pixel in fighter units
  const double w = std::max(BellHalfWidth(p.y), 1e-3);
  const double u = Clamp(p.x / w, -1, 1), z = std::sqrt(1 - u * u);
  const double s = (BellHalfWidth(p.y + 0.002) - BellHalfWidth(p.y - 0.002)) / 0.004;
  const double len = std::sqrt(1 + s * s);
  double v = Metal(u / len, -s / len, z / len);
  // Face: two square eyes, a wide mouth, the seam below it; all fade out when
  // they would be smaller than a pixel.
  // The face sits high, so the closing banner lands on bare metal below it.
  const double eye =
      std::min(SdBox(p, {-0.07, 0.172}, {0.026, 0.028}, 0.008), SdBox(p, {0.07, 0.172}, {0.026, 0.028}, 0.008));
  const double mouth = SdBox(p, {0, 0.272}, {0.15, 0.04}, 0.012);
  const double seam = std::abs(p.y - (0.37 + 0.03 * z)) - 0.004;
  const double fade = Smoothstep(0.5, 2.5, 0.06 / px);
  v *= 1 - Coverage(eye / px) * fade;
  v *= 1 - Coverage(mouth / px) * fade;
  v *= 1 - 0.8 * Coverage(seam / px) * Smoothstep(1, 4, 0.06 / px);
  const double lip = BellRim(p.x) - p.y;
  if (lip < 0.012) v *= 0.45;
  return v;
}

struct Part {
  std::function<double(Vec)> sdf;  // fighter units
  std::function<double(Vec, double)> shade;
  double dim = 1;
};

Part Ball(Vec c, double r, double dim = 1) {
  return {[=](Vec p) { return SdCircle(p, c, r); },
          [=](Vec p, double) {
            const Vec d = (p - c) * (1 / r);
            return Metal(d.x, d.y, std::sqrt(std::max(0.0, 1 - Dot(d, d))));
          },
          dim};
}

Part Limb(Vec a, Vec b, double r, double dim = 1) {
  return {[=](Vec p) { return SdSegment(p, a, b) - r; },
          [=](Vec p, double) {
            double t = 0;
            SdSegment(p, a, b, &t);
            const Vec side = Perp(Normalized(b - a));
            const double u = Clamp(Dot(p - Lerp(a, b, t), side) / r, -1, 1);
            return Metal(side.x * u, side.y * u, std::sqrt(1 - u * u));
          },
          dim};
}

// One frame: `size` is the fighter's height in pixels, `phase` the walk cycle.
void PaintFrame(Canvas& c, int left, double size, double phase) {
  const double bob = 0.025 * std::abs(std::sin(phase));
  const double sway = 0.03 * std::sin(phase);
  const double ground = kHorizon + kEyeHeight * size;
  const Vec origin{left + 80 + sway * size, ground - size - bob * size};
  const double px = 1 / size;

  // Shadow on the grass.
  for (int y = 0; y < kFrameH; ++y)
    for (int x = left; x < left + kFrameW; ++x) {
      const double d = SdEllipse({x + 0.5, y + 0.5}, {left + 80.0, ground}, 0.42 * size, 0.07 * size);
      const double a = Clamp01(0.5 - d / std::max(1.0, size * 0.05));
      if (a > 0) c.at(x, y) = Scaled(c.at(x, y), 1 - 0.4 * a);
    }

  std::vector<Part> parts;
  for (int side : {-1, 1}) {
    // The leg whose step is in the air bends at the knee.
    const double lift = std::max(0.0, std::sin(phase) * side) * 0.07;
    const Vec hip{side * 0.16, 0.68}, knee{side * 0.2, 0.84 - lift * 0.7}, ankle{side * 0.2, 0.94 - lift};
    parts.push_back(Limb(hip, knee, 0.045, 0.75));
    parts.push_back(Limb(knee, ankle, 0.04, 0.9));
    parts.push_back(Ball(knee, 0.055, 0.9));
    const Vec toe{side * 0.21, 0.965 - lift};
    parts.push_back({[=](Vec p) {
                       return SdBox(p, toe, {0.085, 0.032}, 0.03);
                     },
                     [=](Vec p, double) { return Metal(0, (p.y - toe.y) * 12, 0.8) * 0.9; }});
  }
  parts.push_back({BellSdf, BellShade});

  for (const Part& part : parts)
    for (int y = 0; y < kFrameH; ++y)
      for (int x = left; x < left + kFrameW && x < c.width(); ++x) {
        const Vec p = (Vec{x + 0.5, y + 0.5} - origin) * px;
        const double d = part.sdf(p) * size;  // in pixels
        const double a = Coverage(d);
        if (a <= 0) continue;
        const double edge = Mix(0.35, 1.0, Smoothstep(0, std::min(2.0, size * 0.01), -d));
        const double v = part.shade(p, px) * part.dim * edge;
        c.at(x, y) = Mix(c.at(x, y), Grey(v * 255), a);
      }
}

}  // namespace

daxo::Image MakeWalkStrip() {
  Canvas c(kStripW, kFrameH);
  const int frames = (kStripW + kFrameW - 1) / kFrameW;  // the last one is cut off
  for (int k = 0; k < frames; ++k) {
    const int left = k * kFrameW;
    for (int y = 0; y < kFrameH; ++y)
      for (int x = 0; x < kFrameW && left + x < kStripW; ++x) c.at(left + x, y) = Scene(x + 0.5, y + 0.5);
    // Growing slowly at first, then fast: the size is a power curve in log scale.
    const double size = 7 * std::exp(std::log(250.0 / 7) * std::pow(k / 25.0, 1.2));
    PaintFrame(c, left, size, k * M_PI / 2);
  }
  daxo::Image strip = c.ToImage();
  Quantize(strip, kPalette, 10);
  return strip;
}

}  // namespace art
