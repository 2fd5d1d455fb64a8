/*
 * Draws felt-marker strokes as pure black on white. DrawMarker first rescales each axis of the
 * stroke points so the ink, pen radius included, fills the box. It then resamples each stroke
 * densely, nudges it sideways with noise and varies its radius, and rasterises each stroke into a
 * Mask. The masks are unioned and thresholded. Ring supplies closed point loops for strokes.
 */
#include "assets/generate/marker.h"

#include <algorithm>
#include <cmath>

#include "assets/generate/noise.h"

namespace art {
namespace {

std::vector<Vec> Straight(const std::vector<Vec>& points, double step) {
  std::vector<Vec> out;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    // At least one step per segment, so a zero-length segment still emits its start point; e.g.
    // length 1.2 at step 0.5 gives ceil(2.4) = 3 points, at fractions 0, 1/3 and 2/3.
    const int n = std::max(1, static_cast<int>(std::ceil(Length(points[i + 1] - points[i]) / step)));
    for (int k = 0; k < n; ++k) out.push_back(Lerp(points[i], points[i + 1], static_cast<double>(k) / n));
  }
  out.push_back(points.back());
  return out;
}

}  // namespace

std::vector<Vec> Ring(Vec centre, double rx, double ry, int points) {
  std::vector<Vec> ring;
  // Running to i == points repeats the first point, closing the loop: 24 points yield 25 entries.
  for (int i = 0; i <= points; ++i) {
    const double a = i * 2 * M_PI / points;
    ring.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return ring;
}

daxo::Image DrawMarker(int width, int height, std::vector<MarkerStroke> strokes, double radius, Box box,
                       uint32_t seed) {
  // Fit: scale and shift the pen's path so the ink, pen width included, spans the
  // box. The spread of the ink grows with the scale, so the scale is found by halving.
  const double slack = 0.4;  // room for the hand's wobble
  auto fit = [&](double Vec::*axis, double lo_edge, double hi_edge) {
    auto spread = [&](double scale, double* lo) {
      double l = 1e9, h = -1e9;
      for (const MarkerStroke& s : strokes)
        for (Vec p : s.points) {
          l = std::min(l, p.*axis * scale - radius * s.weight);
          h = std::max(h, p.*axis * scale + radius * s.weight);
        }
      *lo = l;
      return h - l;
    };
    // Span of the inclusive box, e.g. x0 = 10, x1 = 49 gives 40, minus slack at both ends.
    const double want = hi_edge + 1 - lo_edge - 2 * slack;
    double a = 0, b = 16, lo = 0;
    // Spread grows with scale, so sixty halvings of [0, 16] leave `a` as the largest scale whose
    // ink still fits.
    for (int i = 0; i < 60; ++i) {
      const double mid = (a + b) / 2;
      (spread(mid, &lo) < want ? a : b) = mid;
    }
    // Recomputes `lo` at the chosen scale so the lowest ink edge lands at lo_edge + slack.
    spread(a, &lo);
    for (MarkerStroke& s : strokes)
      for (Vec& p : s.points) p.*axis = p.*axis * a - lo + lo_edge + slack;
  };
  fit(&Vec::x, box.x0, box.x1);
  fit(&Vec::y, box.y0, box.y1);

  Mask ink(width, height);
  for (size_t k = 0; k < strokes.size(); ++k) {
    const MarkerStroke& s = strokes[k];
    const std::vector<Vec> path = s.smooth ? CatmullRom(s.points, 0.5) : Straight(s.points, 0.5);
    Stroke line;
    double along = 0;
    const double total = [&] {
      double t = 0;
      for (size_t i = 1; i < path.size(); ++i) t += Length(path[i] - path[i - 1]);
      return t;
    }();
    for (size_t i = 0; i < path.size(); ++i) {
      if (i) along += Length(path[i] - path[i - 1]);
      const Vec dir = Normalized(path[std::min(i + 1, path.size() - 1)] - path[i ? i - 1 : 0]);
      // The hand wanders a little, and the pen presses harder where it lands.
      const double wobble = (ValueNoise(along / 14, k * 7.3, seed) - 0.5) * 1.6;
      const double press =
          1 + 0.09 * Smoothstep(5, 0, along) + (ValueNoise(along / 20, k * 3.1, seed + 1) - 0.5) * 0.14;
      // Shrinks linearly from full width to end_width; `total` of zero keeps the start width.
      const double taper = Mix(1, s.end_width, total > 0 ? along / total : 0);
      line.points.push_back(path[i] + Perp(dir) * wobble);
      line.radii.push_back(radius * s.weight * press * taper);
    }
    ink.Union(Mask::FromStroke(width, height, line));
  }
  daxo::Image image(width, height, 0xFFFFFF);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink.at(x, y) >= 0.5) image.at(x, y) = 0x000000;
  return image;
}

}  // namespace art
