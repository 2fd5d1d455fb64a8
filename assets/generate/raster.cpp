/*
 * Implements the drawing kit: vector and colour helpers, signed distances, path sampling, masks
 * and a canvas. Shapes enter as distance functions that Mask::FromSdf samples at pixel centres and
 * turns into coverage through Coverage. Masks combine with Union, Intersect and Subtract, and
 * Canvas::Fill then blends a colour or shader into the pixels by that coverage. ToImage packs the
 * fractional colours into 0xRRGGBB, and Quantize can then snap them to a palette. Masks and
 * canvases both store pixels row by row, so combining masks or filling with one needs them to be
 * the same size.
 */
#include "assets/generate/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Lerp(Vec a, Vec b, double t) { return a + (b - a) * t; }
Vec Perp(Vec a) { return {-a.y, a.x}; }
Vec Normalized(Vec a) {
  const double l = Length(a);
  // A zero vector has no direction, so it stays zero instead of being divided by zero.
  return l > 0 ? a * (1 / l) : Vec{};
}
Vec Rotated(Vec a, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

Color Hex(uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}
Color Mix(Color a, Color b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Color Scaled(Color c, double s) { return {c.r * s, c.g * s, c.b * s}; }
Color Grey(double v) { return {v, v, v}; }
uint32_t Pack(Color c) {
  // Clamped first and then rounded to the nearest value, so 254.6 gives 255 and -3 gives 0.
  auto channel = [](double v) { return static_cast<uint32_t>(std::lround(Clamp(v, 0, 255))); };
  return daxo::Rgb(channel(c.r), channel(c.g), channel(c.b));
}
// Only the low 24 bits are read, so any top byte is dropped.
Color Unpack(uint32_t rgb) { return Hex(rgb & 0xFFFFFF); }

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double Clamp01(double v) { return Clamp(v, 0, 1); }
double Smoothstep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
double Mix(double a, double b, double t) { return a + (b - a) * t; }

// A distance of 0 on the edge gives half coverage. A distance of -0.5 or less is fully inside and
// 0.5 or more fully outside, so 0.2 gives 0.3.
double Coverage(double distance) { return Clamp01(0.5 - distance); }

double SdCircle(Vec p, Vec centre, double radius) { return Length(p - centre) - radius; }

double SdEllipse(Vec p, Vec centre, double rx, double ry) {
  // Scaled distance, corrected by the gradient so the edge ramp stays one pixel wide.
  const Vec q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
  const double k = Length(q);
  // At the exact centre the gradient is undefined, so the depth is taken as the smaller radius.
  if (k == 0) return -std::min(rx, ry);
  const Vec grad{q.x / (rx * k), q.y / (ry * k)};
  // Dividing the scaled error by the gradient length brings it back to about pixels. For example,
  // with rx = ry = 10 and a point 12 px from the centre, k = 1.2 and |grad| = 0.1, so the result
  // is 0.2 / 0.1 = 2.
  return (k - 1) / Length(grad);
}

double SdBox(Vec p, Vec centre, Vec half, double corner) {
  // Shrinking the box by corner and subtracting corner again at the end rounds its corners with
  // that radius. d is how far p lies beyond the shrunken box on each axis.
  const Vec d{std::abs(p.x - centre.x) - half.x + corner, std::abs(p.y - centre.y) - half.y + corner};
  const Vec outside{std::max(d.x, 0.0), std::max(d.y, 0.0)};
  // Outside, this is the length of the positive overshoots. Inside, it is the larger negative one,
  // which is minus the distance to the nearest side.
  return Length(outside) + std::min(std::max(d.x, d.y), 0.0) - corner;
}

double SdSegment(Vec p, Vec a, Vec b, double* t) {
  const Vec ab = b - a;
  const double len2 = Dot(ab, ab);
  // p is projected onto the segment and clamped to its ends. A zero-length segment uses its start
  // point.
  const double s = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0;
  if (t) *t = s;
  return Length(p - (a + ab * s));
}

double SdPolygon(Vec p, const std::vector<Vec>& v) {
  double d = std::numeric_limits<double>::max();
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the closing edge is visited as well.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    d = std::min(d, SdSegment(p, v[j], v[i]));
    // Even-odd rule: each edge crossed by a ray from p towards +x flips inside. The two ends lie
    // on opposite sides of p.y, so the divisor is never zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

double Stroke::Distance(Vec p) const {
  double best = std::numeric_limits<double>::max();
  // A single point is a round dot with its own radius.
  if (points.size() == 1) return Length(p - points[0]) - radii[0];
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    double t = 0;
    // The radius is interpolated at the nearest spot on the segment, so the stroke tapers smoothly
    // from point to point. This needs one radius per point.
    const double d = SdSegment(p, points[i], points[i + 1], &t) - Mix(radii[i], radii[i + 1], t);
    best = std::min(best, d);
  }
  return best;
}

void Stroke::Bounds(double* x0, double* y0, double* x1, double* y1) const {
  *x0 = *y0 = std::numeric_limits<double>::max();
  *x1 = *y1 = std::numeric_limits<double>::lowest();
  // Each point's circle bounds the stroke, because every segment's radius lies between its end
  // radii.
  for (size_t i = 0; i < points.size(); ++i) {
    *x0 = std::min(*x0, points[i].x - radii[i]);
    *y0 = std::min(*y0, points[i].y - radii[i]);
    *x1 = std::max(*x1, points[i].x + radii[i]);
    *y1 = std::max(*y1, points[i].y + radii[i]);
  }
}

std::vector<Vec> CatmullRom(const std::vector<Vec>& c, double step) {
  std::vector<Vec> out;
  if (c.size() < 2) return c;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    // Missing neighbours at the ends are mirrored: p0 = 2·c0 − c1 extends the first segment
    // straight back, and p3 does the same at the far end.
    const Vec p0 = i ? c[i - 1] : c[i] * 2 - c[i + 1] * 1;
    const Vec p1 = c[i], p2 = c[i + 1];
    const Vec p3 = i + 2 < c.size() ? c[i + 2] : c[i + 1] * 2 - c[i] * 1;
    // The number of samples follows the chord length: a 5.5-pixel segment with step 1 gets 6.
    const int n = std::max(1, static_cast<int>(std::ceil(Length(p2 - p1) / step)));
    for (int k = 0; k < n; ++k) {
      // k stops short of n so that no segment repeats the next one's start. The last control point
      // is added once after the loop.
      const double t = static_cast<double>(k) / n, t2 = t * t, t3 = t2 * t;
      out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                    0.5);
    }
  }
  out.push_back(c.back());
  return out;
}

std::vector<Vec> Bezier(Vec p0, Vec p1, Vec p2, Vec p3, double step) {
  const double rough = Length(p1 - p0) + Length(p2 - p1) + Length(p3 - p2);
  // The control polygon is never shorter than the curve, so samples lie at most about step apart.
  // There are at least 2 intervals, which is 3 points.
  const int n = std::max(2, static_cast<int>(std::ceil(rough / step)));
  std::vector<Vec> out;
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n, u = 1 - t;
    out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
  }
  return out;
}

// Pixels out of range read as uncovered instead of indexing outside a.
double Mask::Sample(int x, int y) const { return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : at(x, y); }

Mask Mask::FromSdf(int w, int h, const Sdf& sdf, double x0, double y0, double x1, double y1) {
  Mask m(w, h);
  // The box is widened by one pixel on each side to catch the coverage ramp, then clipped to the
  // mask.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
  const int ix1 = std::min(w - 1, static_cast<int>(std::ceil(std::min(x1 + 1, 1e6))));
  const int iy1 = std::min(h - 1, static_cast<int>(std::ceil(std::min(y1 + 1, 1e6))));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) m.at(x, y) = Coverage(sdf({x + 0.5, y + 0.5}));
  return m;
}

Mask Mask::FromStroke(int w, int h, const Stroke& s) {
  double x0, y0, x1, y1;
  s.Bounds(&x0, &y0, &x1, &y1);
  return FromSdf(
      w, h, [&s](Vec p) { return s.Distance(p); }, x0, y0, x1, y1);
}

void Mask::Union(const Mask& m) {
  for (size_t i = 0; i < a.size(); ++i) a[i] = std::max(a[i], m.a[i]);
}
void Mask::Intersect(const Mask& m) {
  for (size_t i = 0; i < a.size(); ++i) a[i] = std::min(a[i], m.a[i]);
}
void Mask::Subtract(const Mask& m) {
  // Keeps at most what m leaves uncovered: 0.8 minus a coverage of 0.3 becomes min(0.8, 0.7) =
  // 0.7.
  for (size_t i = 0; i < a.size(); ++i) a[i] = std::min(a[i], 1 - m.a[i]);
}
Mask Mask::Thresholded(double level) const {
  Mask m = *this;
  // A value equal to level counts as covered, so the default 0.5 keeps half-covered edge pixels.
  for (double& v : m.a) v = v >= level ? 1 : 0;
  return m;
}

Canvas::Canvas(int w, int h, Color fill) : width_(w), height_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::Fill(const Mask& m, Color c, double opacity) {
  for (size_t i = 0; i < px_.size(); ++i)
    if (m.a[i] > 0) px_[i] = Mix(px_[i], c, m.a[i] * opacity);
}

void Canvas::Fill(const Mask& m, const std::function<Color(int, int)>& shader, double opacity) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const double a = m.at(x, y);
      // The shader is called only where the mask covers a pixel.
      if (a > 0) at(x, y) = Mix(at(x, y), shader(x, y), a * opacity);
    }
}

void Canvas::Shade(const std::function<Color(int, int)>& shader) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) at(x, y) = shader(x, y);
}

void Canvas::Blit(const daxo::Image& src, int x0, int y0, int factor) {
  // Each destination pixel reads source (x / factor, y / factor), so with factor 3 every source
  // pixel fills a 3 x 3 block. Pixels that land off the canvas are dropped.
  for (int y = 0; y < src.height * factor; ++y)
    for (int x = 0; x < src.width * factor; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) at(tx, ty) = Unpack(src.at(x / factor, y / factor));
    }
}

daxo::Image Canvas::ToImage() const {
  daxo::Image image(width_, height_);
  for (size_t i = 0; i < px_.size(); ++i) image.pixels[i] = Pack(px_[i]);
  return image;
}

void Quantize(daxo::Image& image, const std::vector<uint32_t>& palette, double dither) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      Color c = Unpack(image.at(x, y));
      // Bayer entries 0..15 become offsets centred on zero. Entry 0 gives (0.5/16 − 0.5)·dither ≈
      // −0.47·dither and entry 15 about +0.47·dither, added to all three channels alike.
      const double offset = ((kBayer[y & 3][x & 3] + 0.5) / 16 - 0.5) * dither;
      c = {c.r + offset, c.g + offset, c.b + offset};
      // On a tie the earlier palette entry is kept, because only a strictly smaller distance
      // replaces it.
      uint32_t best = palette.front();
      double best_d = std::numeric_limits<double>::max();
      for (uint32_t p : palette) {
        const Color q = Unpack(p);
        // Weighted like the eye: green counts most, blue least.
        const double d = 3 * (c.r - q.r) * (c.r - q.r) + 4 * (c.g - q.g) * (c.g - q.g) + 2 * (c.b - q.b) * (c.b - q.b);
        if (d < best_d) {
          best_d = d;
          best = p;
        }
      }
      image.at(x, y) = best;
    }
}

}  // namespace art
