#pragma once
// Text on the overlay in the letters built into the program (DejaVu Sans, made into
// a distance field at build time by assets/glyphs/generate/), measured and placed in
// stage pixels: the same on every platform and at every scale.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "menu/overlay.h"

namespace daxo::menu {

class Font {
 public:
  // The built-in letters, read on first use and kept for the life of the process.
  static const Font& BuiltIn();

  // From a sheet (a grey PNG) and its metrics, as daxo_make_glyphs writes them.
  // Throws std::runtime_error when they are damaged or do not fit together.
  Font(const uint8_t* sheet_png, size_t sheet_size, std::string_view metrics);

  // `size` is the height of a line in stage pixels: a line's box is `size` high, with
  // room above and below for every ascender and descender, and as wide as Width.
  // Printable ASCII draws as itself; anything else (a control character, or one
  // UTF-8 character outside ASCII) as '?'.
  float Width(std::string_view text, float size) const;
  // How far the baseline lies below the top of the line's box.
  float Baseline(float size) const;

  // Draws `text` with the top left of its box at (x, y), in stage pixels, with soft
  // edges. What lies off the overlay is left out; nothing is drawn for a size that is
  // not positive or a position that is not a number. Allocates nothing.
  void Draw(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour) const;
  // The same over a dark rim around every letter, a little deeper below and to the
  // right, so that it reads over a busy picture. The rim grows with the size.
  void DrawOutlined(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour,
                    Colour outline = {0x000000, 0.85f}) const;

 private:
  static constexpr int kFirst = 32, kLast = 126, kCount = kLast - kFirst + 1;
  struct Glyph {
    int advance = 0;  // font units
    int x = 0, y = 0, w = 0, h = 0;  // box on the sheet
    int left = 0, top = 0;  // the box's offset from the pen on the baseline, in sheet pixels
  };

  // How sampled field values (x 65536) become a colour's coverage: none up to `clear`,
  // whole from `clear` + `span`.
  struct Ramp {
    int64_t clear = 0, span = 1;
    uint32_t alpha = 255;  // the colour's opacity, 0 to 255
    uint32_t rgb = 0;
    std::array<uint32_t, 256> shades{};  // the colour premultiplied at every alpha
  };
  static constexpr int kMaxGlyphWidth = 256;  // the sheet's width: wider boxes are refused

  // Draws the letters with their edges moved `grow` stage pixels outwards (no further
  // than the field around them reaches) and softened over `ramp` output pixels.
  void DrawLetters(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour, double grow,
                   float ramp) const;
  // One letter, the top left of its box at (left, top) in output pixels, `m` output
  // pixels a sheet pixel.
  void DrawGlyph(Overlay& overlay, const Glyph& g, double left, double top, double m, const Ramp& ramp) const;
  int Kerning(int first, int second) const { return kerning_[static_cast<size_t>(first) * kCount + second]; }

  int ascent_ = 0, descent_ = 0, line_gap_ = 0;  // font units
  int field_height_ = 0, edge_ = 0, per_pixel_ = 0;  // as in the metrics' field line
  int sheet_width_ = 0, sheet_height_ = 0;
  std::vector<uint8_t> field_;
  std::array<Glyph, kCount> glyphs_{};
  std::vector<int16_t> kerning_ = std::vector<int16_t>(kCount * kCount, 0);  // font units, first x kCount + second
};

}  // namespace daxo::menu
