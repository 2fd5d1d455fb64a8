#include "menu/font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/words.h"
#include "stage/png.h"

namespace daxo::menu {

namespace embedded {
const uint8_t* Find(std::string_view name, size_t* size);
}

namespace {

// Below this many output pixels a sheet pixel, the edge's ramp stops narrowing with
// the letters: the field around a letter then still fades to nothing inside its box,
// and text too small to read becomes a smudge rather than a row of grey boxes.
constexpr double kMinOutputPerSheetPixel = 0.2;
// The letters' edges go from clear to solid over this many output pixels: a little
// less than the one of a pixel-sized box filter, so that small letters' stems, which
// seldom sit on whole pixels (the letters are not hinted), still reach full strength
// somewhere. Narrower would show the steps along curves.
constexpr float kLetterRamp = 0.8f;
// Every edge lies this many stage pixels further out than the font's, for the same
// reason: the game's own size has stems little more than a pixel wide. In stage pixels,
// so that the letters weigh the same at every scale.
constexpr double kDarken = 0.12;

// DrawOutlined's rim, in stage pixels, and how far it drops below and to the right, as
// a shadow would: thin enough to leave small letters open, and growing with the text,
// as far as the field around the letters reaches. Its edge is softer than a letter's,
// so that the eye takes it for shade.
constexpr double kRimMin = 0.6, kRimPerSize = 0.05;
constexpr double kDropMin = 0.6, kDropPerSize = 0.03;
constexpr float kRimRamp = 1.5f;  // output pixels

// Calls `each` with the glyph of every character: printable ASCII as itself, anything
// else as '?', a UTF-8 character's continuation bytes not at all.
template <int kFirst, int kLast, typename Each>
void ForEachCharacter(std::string_view text, Each each) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xC0) continue;
    each(byte >= kFirst && byte <= kLast ? byte - kFirst : '?' - kFirst);
  }
}

int Number(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) throw std::runtime_error("glyph metrics: bad number");
  return value;
}

}  // namespace

const Font& Font::BuiltIn() {
  static const Font font = [] {
    size_t sheet_size = 0, metrics_size = 0;
    const uint8_t* sheet = embedded::Find("sheet", &sheet_size);
    const uint8_t* metrics = embedded::Find("metrics", &metrics_size);
    if (!sheet || !metrics) throw std::logic_error("the menu's letters are not built in");
    return Font(sheet, sheet_size, std::string_view(reinterpret_cast<const char*>(metrics), metrics_size));
  }();
  return font;
}

Font::Font(const uint8_t* sheet_png, size_t sheet_size, std::string_view metrics) {
  const Image sheet = DecodePng(sheet_png, sheet_size);
  sheet_width_ = sheet.width;
  sheet_height_ = sheet.height;
  field_.resize(sheet.pixels.size());
  std::transform(sheet.pixels.begin(), sheet.pixels.end(), field_.begin(),
                 [](uint32_t p) { return static_cast<uint8_t>(p); });

  std::array<bool, kCount> seen{};
  bool have_font = false, have_field = false;
  for (size_t start = 0; start < metrics.size();) {
    const size_t end = std::min(metrics.find('\n', start), metrics.size());
    const std::vector<std::string> words = SplitWords(metrics.substr(start, end - start));
    start = end + 1;
    if (words.empty() || words[0].starts_with('#')) continue;
    std::vector<int> n;
    for (size_t i = 1; i < words.size(); ++i) n.push_back(Number(words[i]));
    if (words[0] == "font" && n.size() == 3) {
      ascent_ = n[0], descent_ = n[1], line_gap_ = n[2];
      have_font = ascent_ > descent_ && line_gap_ >= 0;
    } else if (words[0] == "field" && n.size() == 3) {
      field_height_ = n[0], edge_ = n[1], per_pixel_ = n[2];
      have_field = field_height_ > 0 && edge_ > 0 && edge_ < 255 && per_pixel_ > 0;
    } else if (words[0] == "glyph" && n.size() == 8) {
      if (n[0] < kFirst || n[0] > kLast) throw std::runtime_error("glyph metrics: character out of range");
      const Glyph g{n[1], n[2], n[3], n[4], n[5], n[6], n[7]};
      if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || g.x + g.w > sheet_width_ || g.y + g.h > sheet_height_ ||
          g.w > kMaxGlyphWidth)
        throw std::runtime_error("glyph metrics: a box off the sheet");
      glyphs_[n[0] - kFirst] = g;
      seen[n[0] - kFirst] = true;
    } else if (words[0] == "kern" && n.size() == 3) {
      if (n[0] < kFirst || n[0] > kLast || n[1] < kFirst || n[1] > kLast || n[2] < INT16_MIN || n[2] > INT16_MAX)
        throw std::runtime_error("glyph metrics: bad kerning");
      kerning_[static_cast<size_t>(n[0] - kFirst) * kCount + (n[1] - kFirst)] = static_cast<int16_t>(n[2]);
    } else {
      throw std::runtime_error("glyph metrics: unknown line " + words[0]);
    }
  }
  if (!have_font || !have_field || !std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }))
    throw std::runtime_error("glyph metrics: incomplete");
}

float Font::Width(std::string_view text, float size) const {
  int64_t units = 0;
  int previous = -1;
  ForEachCharacter<kFirst, kLast>(text, [&](int glyph) {
    if (previous >= 0) units += Kerning(previous, glyph);
    units += glyphs_[glyph].advance;
    previous = glyph;
  });
  if (units == 0 || !(size > 0)) return 0.0f;
  return static_cast<float>(static_cast<double>(units) * size / (ascent_ - descent_ + line_gap_));
}

float Font::Baseline(float size) const {
  return static_cast<float>((ascent_ + line_gap_ / 2.0) * size / (ascent_ - descent_ + line_gap_));
}

void Font::Draw(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour) const {
  DrawLetters(overlay, text, x, y, size, colour, kDarken, kLetterRamp);
}

void Font::DrawOutlined(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour,
                        Colour outline) const {
  const auto drop = static_cast<float>(std::max(kDropMin, kDropPerSize * size));
  // All the rims first, then all the letters: no rim covers the letter before it.
  DrawLetters(overlay, text, x + drop, y + drop, size, outline, std::max(kRimMin, kRimPerSize * size), kRimRamp);
  DrawLetters(overlay, text, x, y, size, colour, kDarken, kLetterRamp);
}

void Font::DrawLetters(Overlay& overlay, std::string_view text, float x, float y, float size, Colour colour,
                       double grow, float ramp) const {
  if (!(size > 0) || !std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y) || !(colour.opacity > 0)) return;
  const double scale = overlay.scale();
  const double unit = size / static_cast<double>(ascent_ - descent_ + line_gap_);  // stage pixels a font unit
  const double m = scale * unit * (ascent_ - descent_) / field_height_;  // output pixels a sheet pixel
  // On a whole output row, so that flat bottoms and the baseline's serifs stay sharp.
  const double baseline = std::round((y + double{Baseline(size)}) * scale);
  // Coverage is 0.5 + the distance to the edge in output pixels over `ramp`: with a ramp
  // one pixel wide, what a pixel-sized box filter gives across a straight edge. Its
  // clear end stays inside the field around each letter, which would otherwise show as
  // a faint box.
  const double ramp_values = per_pixel_ * ramp / std::max(m, kMinOutputPerSheetPixel);  // field values
  const double grow_values =
      std::min(grow / unit / (ascent_ - descent_) * field_height_ * per_pixel_, edge_ - ramp_values / 2);
  Ramp r;
  r.clear = std::max<int64_t>(0, std::llround((edge_ - std::max(0.0, grow_values) - ramp_values / 2) * 65536));
  r.span = std::max<int64_t>(1, std::llround(ramp_values * 65536));
  r.alpha = static_cast<uint32_t>(std::lround(std::min(1.0f, colour.opacity) * 255.0f));
  r.rgb = colour.rgb & 0xFFFFFF;
  if (r.alpha == 0) return;
  for (uint32_t a = 0; a < r.shades.size(); ++a) r.shades[a] = Premultiply(r.rgb, a);

  int64_t pen = 0;  // font units from x
  int previous = -1;
  ForEachCharacter<kFirst, kLast>(text, [&](int index) {
    if (previous >= 0) pen += Kerning(previous, index);
    previous = index;
    const Glyph& g = glyphs_[index];
    const double left = (x + static_cast<double>(pen) * unit) * scale + g.left * m;
    pen += g.advance;
    if (g.w > 0) DrawGlyph(overlay, g, left, baseline + g.top * m, m, r);
  });
}

void Font::DrawGlyph(Overlay& overlay, const Glyph& g, double left, double top, double m, const Ramp& ramp) const {
  const double x0 = std::max(0.0, std::floor(left)),
               x1 = std::min(static_cast<double>(overlay.width()), std::ceil(left + g.w * m));
  const double y0 = std::max(0.0, std::floor(top)),
               y1 = std::min(static_cast<double>(overlay.height()), std::ceil(top + g.h * m));
  if (!(x0 < x1 && y0 < y1)) return;
  const double inverse_m = 1.0 / m;
  const uint8_t* box = field_.data() + static_cast<size_t>(g.y) * sheet_width_ + g.x;
  // In locals: the compiler cannot tell that the overlay's pixels are not the ramp's.
  const int32_t clear = static_cast<int32_t>(ramp.clear), span = static_cast<int32_t>(ramp.span);
  const uint32_t below_ramp = static_cast<uint32_t>(clear) >> 8;  // as a row's blend of texels
  const uint64_t alpha_step = (uint64_t{ramp.alpha} << 32) / static_cast<uint64_t>(span);  // alpha a value, x 2^32
  const uint32_t solid = 0xFF000000 | ramp.rgb;
  const bool opaque = ramp.alpha == 255;
  // Where each output column samples the sheet, worked out once for all the rows; in
  // runs of columns, so that a letter larger than the overlay needs no more room.
  constexpr int kRun = 256;
  uint16_t texel[kRun];
  uint32_t weight[kRun];  // of the next texel, out of 256
  uint32_t blend[kMaxGlyphWidth + 1];  // a row of the box, between two rows of the sheet, x 256
  for (int run = static_cast<int>(x0); run < static_cast<int>(x1); run += kRun) {
    const int columns = std::min(kRun, static_cast<int>(x1) - run);
    for (int i = 0; i < columns; ++i) {
      // Between the centres of the sheet's pixels, kept inside the letter's box.
      const double u = std::clamp((run + i + 0.5 - left) * inverse_m - 0.5, 0.0, g.w - 1.0);
      texel[i] = static_cast<uint16_t>(u);
      weight[i] = static_cast<uint32_t>((u - texel[i]) * 256 + 0.5);
    }
    const int first = texel[0], last = texel[columns - 1];
    blend[last + 1] = 0;  // read, with no weight, beside the box's last texel
    for (int py = static_cast<int>(y0); py < static_cast<int>(y1); ++py) {
      const double v = std::clamp((py + 0.5 - top) * inverse_m - 0.5, 0.0, g.h - 1.0);
      const int v0 = static_cast<int>(v), v1 = std::min(v0 + 1, g.h - 1);
      const auto fv = static_cast<uint32_t>((v - v0) * 256 + 0.5);
      const uint8_t* above = box + static_cast<size_t>(v0) * sheet_width_;
      const uint8_t* below = box + static_cast<size_t>(v1) * sheet_width_;
      // Only between the first and the last texel that could give some coverage: a
      // sample between two below the ramp stays below it.
      int lit_first = INT32_MAX, lit_last = -1;
      for (int t = first; t <= std::min(last + 1, g.w - 1); ++t) {
        blend[t] = above[t] * (256 - fv) + below[t] * fv;
        if (blend[t] > below_ramp) lit_first = std::min(lit_first, t), lit_last = t;
      }
      if (lit_last < 0) continue;  // the empty field around the letter
      int begin = 0, end = columns;
      while (begin < end && texel[begin] + 1 < lit_first) ++begin;
      while (end > begin && texel[end - 1] > lit_last) --end;
      uint32_t* out = overlay.row(py) + run;
      for (int i = begin; i < end; ++i) {
        const uint32_t a = blend[texel[i]], b = blend[texel[i] + 1];
        const int32_t value = static_cast<int32_t>(a * (256 - weight[i]) + b * weight[i]) - clear;
        if (value <= 0) continue;
        if (value >= span && opaque) {
          out[i] = solid;
        } else {
          const uint32_t src = ramp.shades[(std::min(value, span) * alpha_step) >> 32];
          out[i] = out[i] ? Over(src, out[i]) : src;  // most of a menu's overlay is clear
        }
      }
    }
  }
}

}  // namespace daxo::menu
