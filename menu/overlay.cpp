#include "menu/overlay.h"

#include <algorithm>
#include <cmath>

#include "stage/surface.h"

namespace daxo::menu {
namespace {

float SaneScale(float scale) {
  if (std::isnan(scale)) return 1.0f;
  return std::clamp(scale, Overlay::kMinScale, Overlay::kMaxScale);
}

// How much of the output pixels' span [i, i + 1) lies in [from, to), for the first
// and last pixel of a run; the ones between are covered whole.
double Overlap(int i, double from, double to) { return std::max(0.0, std::min(to, i + 1.0) - std::max(from, i + 0.0)); }

}  // namespace

Overlay::Overlay(float scale)
    : scale_(SaneScale(scale)),
      width_(static_cast<int>(std::lround(Surface::kWidth * scale_))),
      height_(static_cast<int>(std::lround(Surface::kHeight * scale_))),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}

void Overlay::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

void Overlay::FillRect(float x, float y, float width, float height, Colour colour) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;
  // In output pixels, cut to the overlay; in double, where no float overflows.
  const double x0 = std::max(0.0, double{x} * scale_),
               x1 = std::min(static_cast<double>(width_), (double{x} + width) * scale_);
  const double y0 = std::max(0.0, double{y} * scale_),
               y1 = std::min(static_cast<double>(height_), (double{y} + height) * scale_);
  if (!(x0 < x1 && y0 < y1 && colour.opacity > 0)) return;  // also for an opacity that is not a number
  const double opacity = std::min(1.0f, colour.opacity) * 255.0;
  const int first_x = static_cast<int>(x0), last_x = static_cast<int>(std::ceil(x1)) - 1;
  const int first_y = static_cast<int>(y0), last_y = static_cast<int>(std::ceil(y1)) - 1;
  const uint32_t inside = Premultiply(colour.rgb, static_cast<uint32_t>(std::lround(opacity)));
  for (int py = first_y; py <= last_y; ++py) {
    const double row_part = py == first_y || py == last_y ? Overlap(py, y0, y1) : 1.0;
    uint32_t* out = row(py);
    for (int px = first_x; px <= last_x; ++px) {
      const bool edge = px == first_x || px == last_x || row_part < 1.0;
      const uint32_t src =
          edge ? Premultiply(colour.rgb, static_cast<uint32_t>(std::lround(opacity * row_part * Overlap(px, x0, x1))))
               : inside;
      out[px] = Over(src, out[px]);
    }
  }
}

}  // namespace daxo::menu
