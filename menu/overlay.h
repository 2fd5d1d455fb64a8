#pragma once
// What the menu draws on: a see-through layer the platform puts over the stage, at
// the size it shows the stage, so that text stays sharp when the stage is enlarged.
// Never the game's surface `Pic`: what the menu shows is no part of the game's state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace daxo::menu {

struct Colour {
  uint32_t rgb = 0xFFFFFF;  // 0xRRGGBB
  float opacity = 1.0f;  // 0 see-through to 1 solid
};

// `rgb` (0xRRGGBB) at `alpha` (0 to 255), premultiplied: 0xAARRGGBB with each colour
// channel scaled by the alpha.
constexpr uint32_t Premultiply(uint32_t rgb, uint32_t alpha) {
  uint32_t rb = (rgb & 0xFF00FF) * alpha + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t g = (rgb & 0x00FF00) * alpha + 0x008000;
  g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
  return alpha << 24 | rb | g;
}

// `src` over `dst`, both premultiplied: dst x (1 - src's alpha) + src, each channel
// rounded, so that nothing ever overflows into its neighbour.
constexpr uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t keep = 255 - (src >> 24);
  uint32_t rb = (dst & 0x00FF00FF) * keep + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ag = ((dst >> 8) & 0x00FF00FF) * keep + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return src + (rb | ag);
}

class Overlay {
 public:
  static constexpr float kMinScale = 0.125f, kMaxScale = 16.0f;

  // The stage's 640 x 480 at `scale` output pixels a stage pixel: round(640 x scale)
  // by round(480 x scale), all see-through. A scale outside kMinScale to kMaxScale is
  // taken as the nearer of the two, and one that is not a number as 1.
  explicit Overlay(float scale = 1.0f);

  float scale() const { return scale_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Premultiplied 0xAARRGGBB, `width` a row from the top: what the platform blends over
  // the stage.
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }

  // Every pixel see-through again.
  void Clear();
  // Blends `colour` over a rectangle given in stage pixels; an edge that falls inside
  // an output pixel covers it in part. What lies off the overlay is left out, and
  // nothing is drawn for a rectangle with a side that is not a finite number.
  void FillRect(float x, float y, float width, float height, Colour colour);

 private:
  float scale_;
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace daxo::menu
