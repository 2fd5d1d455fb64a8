// The missiles, the explosion and the colours of the HP bars.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/generate/noise.h"
#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

// Piecewise-linear colour ramp.
Color Ramp(const std::vector<std::pair<double, uint32_t>>& stops, double t) {
  t = Clamp01(t);
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first)
      return Mix(Hex(stops[i - 1].second), Hex(stops[i].second),
                 (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
  return Hex(stops.back().second);
}

}  // namespace

daxo::Image MakeMissile() {
  constexpr int kW = 50, kH = 30, kShades = 24;
  // Navy night to white-hot blue, in 24 shades; the named blues fall on shades exactly.
  const double n = kShades - 1;
  const std::vector<std::pair<double, uint32_t>> stops = {{0, 0x04070C},      {5 / n, 0x0F1D38},  {11 / n, 0x2D5B99},
                                                          {16 / n, 0x598CCF}, {20 / n, 0x9CB9E2}, {1, 0xCCDCF0}};
  std::vector<uint32_t> shades;
  for (int i = 0; i < kShades; ++i) shades.push_back(Pack(Ramp(stops, static_cast<double>(i) / (kShades - 1))));
  daxo::Image mis(kW, kH);
  const Vec tail{19.5, 9.5}, head{40.5, 9.5};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Vec p{x + 0.5, y + 0.5};
      double t = 0;
      // The capsule: a hot core along its axis, hottest towards the nose.
      const double d = SdSegment(p, tail, head, &t) - 6.5;
      double glow;
      if (d < 0) {
        const double across = Clamp01((d + 6.5) / 6.5);
        glow = Mix(1.0, 0.5, across * across) * Mix(0.86, 1.0, t);
        glow = Mix(glow, 0.46, Smoothstep(-1.4, 0, d));  // a darker skin at the rim
      } else {
        glow = 0.4 * std::exp(-d / 1.6);
      }
      // The exhaust puff trailing behind, not yet joined to the capsule.
      const double puff = SdSegment(p, {2.2, 9.5}, {3.3, 9.5}) - 2.6;
      glow = std::max(glow, puff < 0 ? Mix(0.78, 0.5, Clamp01((puff + 2.6) / 2.6)) : 0.33 * std::exp(-puff / 1.3));
      // Faint sparks between them.
      glow =
          std::max(glow, 0.2 * std::exp(-std::abs(p.y - 9.5) / 1.1) * Smoothstep(5, 13, p.x) * Smoothstep(16, 12, p.x));
      // The night behind: a whisper of grain.
      glow = std::max(glow, Hash01(x, y, 77) * 0.035);
      mis.at(x, y) = shades[static_cast<size_t>(std::lround(Clamp01(glow) * (kShades - 1)))];
    }
  return mis;
}

daxo::Image MakeRedMissile(const daxo::Image& mis) {
  // Mirrored to fly left, its channels turned from blue to red: (r, g, b) = (b, r, r).
  daxo::Image red(mis.width, mis.height);
  for (int y = 0; y < mis.height; ++y)
    for (int x = 0; x < mis.width; ++x) {
      const uint32_t p = mis.at(mis.width - 1 - x, y);
      const uint32_t r = (p >> 16) & 0xFF, b = p & 0xFF;
      red.at(x, y) = daxo::Rgb(b, r, r);
    }
  return red;
}

daxo::Image MakeExplosion() {
  constexpr int kSize = 100;
  const std::vector<uint32_t> palette = {0xFFFFFF, 0xFFFFF7, 0xFFF7F7, 0xFFF2A8, 0xF7FC5B, 0xF8E12F,
                                         0xFFCC24, 0xFFB81D, 0xFFA018, 0xFF7A1A, 0xFF5A1E, 0xFF3920,
                                         0xFF1A0F, 0xFF8A80, 0xFFC5C5, 0xFFE4E4};
  const std::vector<std::pair<double, uint32_t>> stops = {
      {0, 0xFFFFF7},    {0.16, 0xFFF7F7}, {0.26, 0xFFF2A8}, {0.36, 0xF7FC5B}, {0.46, 0xF8E12F},
      {0.56, 0xFFB81D}, {0.64, 0xFFA018}, {0.72, 0xFF5A1E}, {0.8, 0xFF3920},  {0.88, 0xFF1A0F},
      {0.93, 0xFF8A80}, {0.97, 0xFFC5C5}, {1, 0xFFFFFF}};
  Canvas c(kSize, kSize, Hex(0xFFFFFF));
  c.Shade([&](int x, int y) {
    const Vec d = Vec{x + 0.5, y + 0.5} - Vec{50, 50};
    const double angle = std::atan2(d.y, d.x);
    const double ax = std::cos(angle), ay = std::sin(angle);
    // Flame tongues round the rim; the fire reaches the picture's edges.
    const double reach = 51 + (Fbm(ax * 2.2 + 3, ay * 2.2 + 3, 61, 4) - 0.5) * 18;
    // Turbulence inside churns the bands.
    const double churn = (Fbm(x / 11.0, y / 11.0, 67, 4) - 0.5) * 0.32;
    const double rho = Length(d) / reach + churn * Smoothstep(0.1, 0.5, Length(d) / reach);
    return rho >= 1 ? Hex(0xFFFFFF) : Ramp(stops, rho);
  });
  daxo::Image baku = c.ToImage();
  Quantize(baku, palette, 10);
  // Only the fire itself may tint the scene: the corners stay pure white.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (Length(Vec{x + 0.5, y + 0.5} - Vec{50, 50}) > 66) baku.at(x, y) = 0xFFFFFF;
  return baku;
}

daxo::Image MakeLifeColours() {
  daxo::Image life(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) life.at(x, y) = x < 2 ? 0xF20909 : 0xF1F95B;
  return life;
}

}  // namespace art
