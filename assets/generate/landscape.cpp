// The stage: a soft painted landscape. Sky with towering cloud masses at both
// sides, a field under a horizon that sinks towards the middle.
#include <algorithm>
#include <cmath>

#include "assets/generate/noise.h"
#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

constexpr int kW = 640, kH = 480;

double Horizon(double x) {
  const double u = (x - 320) / 320;
  return 256 + 64 * (1 - u * u);
}

// One billow of a cloud mass: a half ball standing out of the sky by `lift`.
struct Puff {
  Vec centre;
  double radius;
  double lift;
};

// A towering cloud bank hugging one side of the sky: rows of billows from the top
// of the sky down to the horizon, each row reaching its own way into the sky,
// small billows crowding the sky-side edge.
std::vector<Puff> CloudMass(bool left, uint64_t seed) {
  Rng rng(seed);
  std::vector<Puff> puffs;
  auto side = [&](double x) { return left ? x : kW - x; };
  const double reach[] = {95, 140, 185, 165, 150, 190, 215, 200, 175, 150};
  for (int row = 0; row < 10; ++row) {
    const double y = -20 + row * 28 + rng.Uniform(-6, 6);
    const double edge = reach[row] + rng.Uniform(-12, 12);
    for (double x = -20; x < edge;) {
      const double r = Mix(55, 28, x / edge) + rng.Uniform(-8, 10);
      puffs.push_back({{side(x), y + rng.Uniform(-10, 10)}, r, y * 0.15 + rng.Uniform(0, 12)});
      x += r * rng.Uniform(0.7, 1.1);
    }
  }
  return puffs;
}

void PaintClouds(Canvas& c, const std::vector<Puff>& puffs, bool left, uint32_t seed) {
  const Color light = Hex(0xFDFEFE), shade = Hex(0xCBDCEA), deep = Hex(0xB2C7DA);
  // Height of the bank above the sky: a soft maximum of its billows, so the creases
  // between them are rounded like brushed paint.
  const double k = 6;
  std::vector<double> height(static_cast<size_t>(kW) * kH, 0), cover(height.size(), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // A gentle warp of the plane makes the billows lumpy without creasing them.
      const Vec q{x + 0.5 + (Fbm(x / 40.0, y / 40.0, seed, 3) - 0.5) * 26,
                  y + 0.5 + (Fbm(x / 40.0, y / 40.0, seed + 3, 3) - 0.5) * 26};
      double sum = 0, edge = 1e9;
      for (const Puff& p : puffs) {
        const Vec d = q - p.centre;
        if (std::abs(d.x) > p.radius + 4 || std::abs(d.y) > p.radius + 4) continue;
        const double dist = Length(d);
        edge = std::min(edge, dist - p.radius);
        if (dist < p.radius) sum += std::exp((std::sqrt(p.radius * p.radius - dist * dist) + p.lift) / k);
      }
      const size_t at = static_cast<size_t>(y) * kW + x;
      height[at] = sum > 0 ? k * std::log(sum) : 0;
      cover[at] = Smoothstep(2.0, -2.0, edge);
    }
  // The sun stands high over the middle of the stage.
  const double lx = left ? 0.4 : -0.4;
  const double ll = std::sqrt(lx * lx + 0.8 * 0.8 + 0.45 * 0.45);
  const double L[3] = {lx / ll, -0.8 / ll, 0.45 / ll};
  auto h = [&](int x, int y) {
    return height[static_cast<size_t>(std::clamp(y, 0, kH - 1)) * kW + std::clamp(x, 0, kW - 1)];
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t at = static_cast<size_t>(y) * kW + x;
      if (cover[at] <= 0) continue;
      const double gx = (h(x + 1, y) - h(x - 1, y)) / 2, gy = (h(x, y + 1) - h(x, y - 1)) / 2;
      const double norm = std::sqrt(gx * gx + gy * gy + 1);
      double diffuse = (-gx * L[0] - gy * L[1] + L[2]) / norm;
      diffuse += (Fbm(x / 25.0, y / 25.0, seed + 7, 3) - 0.5) * 0.2;
      // Soft light wraps round the billows; their undersides sink into blue-grey.
      const double s = Smoothstep(0.1, 0.85, diffuse);
      Color col = Mix(Mix(deep, shade, Smoothstep(-0.2, 0.3, diffuse)), light, s);
      // Towards the horizon the clouds sink into haze.
      const double haze = Smoothstep(Horizon(x) - 120, Horizon(x), y) * 0.5;
      col = Mix(col, Hex(0xD2ECFE), haze);
      c.at(x, y) = Mix(c.at(x, y), col, cover[at]);
    }
}

Color Field(double x, double y) {
  const double h = Horizon(x);
  const double v = Clamp01((y - h) / (kH - h));  // 0 at the horizon, 1 at the bottom
  static const Color stops[] = {Hex(0x9DB647), Hex(0x86A83E), Hex(0x6A9432), Hex(0x527F26), Hex(0x3C6A1A)};
  const double f = std::pow(v, 0.8) * 4;
  const int i = std::min(3, static_cast<int>(f));
  Color col = Mix(stops[i], stops[i + 1], f - i);
  // Broad, soft patches, flattened by distance.
  const double depth = 0.25 + v;  // nearer ground shows coarser strokes
  const double fy = v * 160;  // rows of the field follow the curve of the horizon
  const double patch = Fbm(x / (70 * depth), fy / (10 * depth), 31, 4) - 0.5;
  col = Scaled(col, 1 + patch * 0.22);
  // Brush strokes: short horizontal dabs far away, upright tufts close up.
  const double dab = Fbm(x / (9 * depth), fy / (2 * depth), 37, 3) - 0.5;
  const double tuft = Fbm(x / (3 * depth), fy / (5 * depth), 41, 3) - 0.5;
  col = Scaled(col, 1 + Mix(dab, tuft, Smoothstep(0.2, 0.8, v)) * 0.16);
  // Warm light on the far field.
  col = Mix(col, Hex(0xB9C95E), (1 - Smoothstep(0, 0.12, v)) * 0.35);
  return col;
}

}  // namespace

daxo::Image MakeBackground() {
  Canvas c(kW, kH);
  const Color top = Hex(0x8ECDFE), low = Hex(0xB6E3FE);
  c.Shade([&](int x, int y) {
    const double t = Clamp01((y + 0.5) / Horizon(x + 0.5));
    Color sky = Mix(top, low, std::pow(t, 1.3));
    sky = Mix(sky, Hex(0xD6EEFE), Smoothstep(0.8, 1.0, t) * 0.45);
    sky = Scaled(sky, 1 + (Fbm(x / 60.0, y / 30.0, 11, 3) - 0.5) * 0.03);
    return sky;
  });
  PaintClouds(c, CloudMass(true, 5), true, 21);
  PaintClouds(c, CloudMass(false, 9), false, 23);
  // Wisps drifting across the middle of the sky.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < kW; ++x) {
      const double band = std::exp(-std::pow((y - 60 - 20 * std::sin(x / 90.0)) / 18.0, 2));
      const double n = Smoothstep(0.5, 0.8, Fbm(x / 50.0, y / 10.0, 51, 4));
      c.at(x, y) = Mix(c.at(x, y), Hex(0xF4FAFE), band * n * 0.55);
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double ground = Clamp01(y + 0.5 - Horizon(x + 0.5) + 0.5);
      if (ground > 0) c.at(x, y) = Mix(c.at(x, y), Field(x + 0.5, y + 0.5), ground);
    }
  return c.ToImage();
}

}  // namespace art
