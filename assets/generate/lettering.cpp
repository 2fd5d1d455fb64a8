// TIT and TIT_M: the title word in fat, soft, hand-lettered capitals, and its
// mask. The mask is the lettering grown by a thin outline, so the title comes out
// with a dark rim; its soft edge uses only greys whose low bits are all clear
// (0x80, 0xC0, ...), because ANDing with such a grey only ever darkens the scene.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

constexpr int kW = 300, kH = 100;
constexpr double kRadius = 10.5;  // half the stroke width
constexpr double kOutline = 2.2;  // dark rim between the letters and the scene

struct Glyph {
  std::vector<std::vector<Vec>> strokes;  // centre lines
};

// Union with a rounded fillet where strokes meet, like a brush going round a corner.
double SmoothMin(double a, double b, double k) {
  const double h = std::max(k - std::abs(a - b), 0.0) / k;
  return std::min(a, b) - h * h * k / 4;
}

std::vector<Glyph> Lettering() {
  std::vector<Glyph> g(4);
  // D: the stem and one fat bowl.
  g[0].strokes = {{{0, 0}, {0, 55}}, Bezier({0, 0}, {58, -6}, {60, 62}, {0, 55})};
  // A: a round-topped tent with a low bar.
  g[1].strokes = {
      CatmullRom({{0, 55}, {15, 24}, {32, 0}}), CatmullRom({{32, 0}, {49, 26}, {64, 55}}), {{12, 46}, {52, 45}}};
  // X: two crossing swashes, slightly bowed.
  g[2].strokes = {CatmullRom({{0, 0}, {24, 26}, {50, 55}}), CatmullRom({{50, 0}, {27, 27}, {-1, 55}})};
  // O: a fat ring, a touch taller than wide.
  std::vector<Vec> ring;
  for (int i = 0; i <= 96; ++i) {
    const double a = i * 2 * M_PI / 96;
    ring.push_back({26 + 26 * std::cos(a), 27.5 + 28 * std::sin(a)});
  }
  g[3].strokes = {ring};
  // Placed by hand: each letter leans and bobs a little.
  const double left[] = {0, 60, 140, 206}, tilt[] = {-0.05, 0.04, -0.035, 0.05}, lift[] = {0, -3, 2, -2};
  for (int i = 0; i < 4; ++i) {
    const Vec centre{left[i] + 27, 27.5};
    for (auto& s : g[i].strokes)
      for (Vec& p : s) p = centre + Rotated(p - Vec{26, 27.5}, tilt[i]) + Vec{0, lift[i]};
  }
  // Fit the centre lines so the painted lettering spans x 27..272, y 10..87.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Glyph& gl : g)
    for (const auto& s : gl.strokes)
      for (Vec p : s) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
  const double tx0 = 27 + kRadius, ty0 = 10 + kRadius, tx1 = 273 - kRadius, ty1 = 88 - kRadius;
  for (Glyph& gl : g)
    for (auto& s : gl.strokes)
      for (Vec& p : s) p = {tx0 + (p.x - x0) / (x1 - x0) * (tx1 - tx0), ty0 + (p.y - y0) / (y1 - y0) * (ty1 - ty0)};
  return g;
}

double LetterSdf(const Glyph& g, Vec p) {
  double letter = 1e9;
  for (const auto& s : g.strokes) {
    double line = 1e9;
    for (size_t i = 0; i + 1 < s.size(); ++i) line = std::min(line, SdSegment(p, s[i], s[i + 1]));
    letter = SmoothMin(letter, line - kRadius, 5);
  }
  return letter;
}

// The mask grey for a coverage: the one whose AND darkens an average scene by
// about that much.
uint32_t MaskGrey(double coverage) {
  static const struct {
    double darkening;
    uint32_t grey;
  } steps[] = {{0, 0xFF}, {0.059, 0xF0}, {0.122, 0xE0}, {0.247, 0xC0}, {0.498, 0x80}, {1, 0x00}};
  uint32_t best = 0xFF;
  double best_d = 2;
  for (const auto& s : steps)
    if (std::abs(s.darkening - coverage) < best_d) {
      best_d = std::abs(s.darkening - coverage);
      best = s.grey;
    }
  return best;
}

}  // namespace

Title MakeTitle() {
  const std::vector<Glyph> glyphs = Lettering();
  const Color salmon = Hex(0xFF7957), edge = Hex(0xD9532F), light = Hex(0xFFA283);
  Title t{daxo::Image(kW, kH), daxo::Image(kW, kH)};
  Canvas c(kW, kH);
  Mask all(kW, kH);
  // Letters overlap like stacked cut-outs: each later one has its own dark rim.
  for (const Glyph& g : glyphs) {
    auto sdf = [&](Vec p) { return LetterSdf(g, p); };
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Vec p{x + 0.5, y + 0.5};
        const double d = sdf(p);
        all.at(x, y) = std::max(all.at(x, y), Coverage(d - kOutline));
        const double a = Coverage(d - kOutline);
        if (a <= 0) continue;
        // Puffy letters: darker towards the rim, a soft sheen on the upper-left slopes.
        const double gx = sdf(p + Vec{0.5, 0}) - sdf(p - Vec{0.5, 0});
        const double gy = sdf(p + Vec{0, 0.5}) - sdf(p - Vec{0, 0.5});
        Color col = Mix(salmon, edge, Smoothstep(-3.5, 0.5, d));
        const double lit = Clamp01(-(gx * 0.6 + gy * 0.8)) * Smoothstep(-6, 0, d) * Smoothstep(0, -2.5, d);
        col = Mix(col, light, lit * 0.55);
        col = Scaled(col, Coverage(d));  // into the black rim
        c.at(x, y) = Mix(c.at(x, y), col, a);
      }
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t m = MaskGrey(all.at(x, y));
      t.mask.at(x, y) = daxo::Rgb(m, m, m);
      // The image stays black wherever the mask lets any of the scene through.
      t.image.at(x, y) = m == 0 ? Pack(c.at(x, y)) : 0;
    }
  return t;
}

}  // namespace art
