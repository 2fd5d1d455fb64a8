#pragma once
// A small floating-point drawing kit for the picture generator: colours, canvases,
// coverage masks made from signed distances (negative inside, in pixels), and the
// shapes the pictures are built from. Pixel (x, y) is sampled at its centre.
#include <cstdint>
#include <functional>
#include <vector>

#include "stage/image.h"

namespace art {

struct Vec {
  double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline Vec operator*(double s, Vec a) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b);
double Length(Vec a);
Vec Lerp(Vec a, Vec b, double t);
Vec Perp(Vec a);  // a turned a quarter turn, same length
Vec Normalized(Vec a);
Vec Rotated(Vec a, double radians);

// Channels 0..255, kept fractional until the picture is finished.
struct Color {
  double r = 0, g = 0, b = 0;
};
Color Hex(uint32_t rgb);
Color Mix(Color a, Color b, double t);
Color Scaled(Color c, double s);
Color Grey(double v);  // v in 0..255
uint32_t Pack(Color c);  // rounded and clamped to 0xRRGGBB
Color Unpack(uint32_t rgb);

double Clamp(double v, double lo, double hi);
double Clamp01(double v);
double Smoothstep(double e0, double e1, double x);
double Mix(double a, double b, double t);

using Sdf = std::function<double(Vec)>;

// Coverage of a pixel by the inside of a distance field: a one-pixel ramp.
double Coverage(double distance);

// Signed distances.
double SdCircle(Vec p, Vec centre, double radius);
double SdEllipse(Vec p, Vec centre, double rx, double ry);  // close enough near the edge
double SdBox(Vec p, Vec centre, Vec half, double corner = 0);
double SdSegment(Vec p, Vec a, Vec b, double* t = nullptr);  // unsigned distance; t = place along it
double SdPolygon(Vec p, const std::vector<Vec>& points);

// A thick line along a path: the radius may change from point to point, and the
// ends are round.
struct Stroke {
  std::vector<Vec> points;
  std::vector<double> radii;
  double Distance(Vec p) const;
  void Bounds(double* x0, double* y0, double* x1, double* y1) const;
};

// Paths through or along control points, sampled about every `step` pixels.
std::vector<Vec> CatmullRom(const std::vector<Vec>& controls, double step = 1.0);
std::vector<Vec> Bezier(Vec p0, Vec p1, Vec p2, Vec p3, double step = 1.0);

// Per-pixel coverage 0..1.
struct Mask {
  int width = 0, height = 0;
  std::vector<double> a;
  Mask() = default;
  Mask(int w, int h, double fill = 0) : width(w), height(h), a(static_cast<size_t>(w) * h, fill) {}
  double& at(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
  double at(int x, int y) const { return a[static_cast<size_t>(y) * width + x]; }
  double Sample(int x, int y) const;  // 0 outside
  // Coverage of the field, evaluated only inside the box (pixels outside stay 0).
  static Mask FromSdf(int w, int h, const Sdf& sdf, double x0 = -1e9, double y0 = -1e9, double x1 = 1e9,
                      double y1 = 1e9);
  static Mask FromStroke(int w, int h, const Stroke& s);
  void Union(const Mask& m);
  void Intersect(const Mask& m);
  void Subtract(const Mask& m);
  Mask Thresholded(double level = 0.5) const;  // 0 or 1
};

class Canvas {
 public:
  Canvas(int w, int h, Color fill = {});
  int width() const { return width_; }
  int height() const { return height_; }
  Color& at(int x, int y) { return px_[static_cast<size_t>(y) * width_ + x]; }
  Color at(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }
  void Fill(const Mask& m, Color c, double opacity = 1);
  void Fill(const Mask& m, const std::function<Color(int x, int y)>& shader, double opacity = 1);
  void Shade(const std::function<Color(int x, int y)>& shader);  // every pixel
  // Copies `src` scaled by a whole factor (nearest pixel) with its top-left at (x, y).
  void Blit(const daxo::Image& src, int x, int y, int factor = 1);
  daxo::Image ToImage() const;

 private:
  int width_, height_;
  std::vector<Color> px_;
};

// Replaces each colour by the nearest palette entry; with `dither` > 0 an ordered
// 4 x 4 pattern of that many channel steps breaks up bands (stable from frame to frame).
void Quantize(daxo::Image& image, const std::vector<uint32_t>& palette, double dither = 0);

}  // namespace art
