#include "assets/glyphs/generate/glyph_sheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "stage/png.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace daxo::glyphs {
namespace {

// A distance field rather than coverage: one small sheet, sampled bilinearly and cut
// at its edge value, gives sharp edges from a third of this size up to three times it,
// the range between a 640 x 480 window and the stage filling a large screen, where a
// coverage sheet blurs when enlarged and shimmers when reduced. It also gives the
// outline around the letters for free.
//
// The sheet's letters are 32 pixels from the highest ascender to the lowest
// descender: the sheet stays near 30 KB as a PNG, and text is rarely drawn more than
// three times larger than this.
constexpr int kFieldHeight = 32;
// Distance is stored as kEdge + kPerPixel x (pixels inside the outline), a 32nd of a
// pixel a step, from 4 pixels outside, where the field around a letter ends, to 4
// inside, more than half the thickest stem. Each box's border is then 0, which packs
// best.
constexpr int kEdge = 128;
constexpr int kPerPixel = 32;
constexpr int kSpread = 4;  // pixels of field around each letter's outline
constexpr int kSheetWidth = 256;
constexpr int kFirst = 32, kLast = 126;

struct Glyph {
  int code = 0, advance = 0, x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
  std::vector<uint8_t> field;
};

}  // namespace

std::vector<uint8_t> ReadFontFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

GlyphFiles MakeGlyphFiles(const std::vector<uint8_t>& font) {
  stbtt_fontinfo info;
  if (font.size() < 12 || !stbtt_InitFont(&info, font.data(), 0)) throw std::runtime_error("not a font file");
  int ascent = 0, descent = 0, line_gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &line_gap);
  if (ascent <= descent) throw std::runtime_error("font without line metrics");
  const float scale = stbtt_ScaleForPixelHeight(&info, kFieldHeight);

  std::vector<Glyph> glyphs;
  for (int code = kFirst; code <= kLast; ++code) {
    if (!stbtt_FindGlyphIndex(&info, code)) throw std::runtime_error("font without character " + std::to_string(code));
    Glyph g;
    g.code = code;
    int left_bearing = 0;
    stbtt_GetCodepointHMetrics(&info, code, &g.advance, &left_bearing);
    unsigned char* field =
        stbtt_GetCodepointSDF(&info, scale, code, kSpread, kEdge, kPerPixel, &g.w, &g.h, &g.left, &g.top);
    if (field) {
      g.field.assign(field, field + static_cast<size_t>(g.w) * g.h);
      stbtt_FreeSDF(field, nullptr);
    } else {
      g.w = g.h = g.left = g.top = 0;  // the space: nothing to draw
    }
    glyphs.push_back(std::move(g));
  }

  // Shelves of letters, tallest first; the sampler keeps inside each letter's own box,
  // so letters may touch.
  std::vector<Glyph*> order;
  for (Glyph& g : glyphs) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
  int x = 0, y = 0, shelf = 0;
  for (Glyph* g : order) {
    if (g->w == 0) continue;
    if (x + g->w > kSheetWidth) x = 0, y += shelf, shelf = 0;
    g->x = x, g->y = y;
    x += g->w;
    shelf = std::max(shelf, g->h);
  }
  const int height = y + shelf;
  std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * height, 0);
  for (const Glyph& g : glyphs)
    for (int row = 0; row < g.h; ++row)
      std::copy_n(g.field.begin() + static_cast<std::ptrdiff_t>(row) * g.w, g.w,
                  sheet.begin() + static_cast<std::ptrdiff_t>(g.y + row) * kSheetWidth + g.x);

  GlyphFiles files;
  files.sheet = EncodeGreyPng(kSheetWidth, height, sheet);
  std::string& m = files.metrics;
  m = "# The menu's letters, DejaVu Sans, as placed on the distance field in sans.png; made\n"
      "# by daxo_make_glyphs (cmake --build build --target glyphs), not by hand.\n"
      "# font ASCENT DESCENT LINE_GAP, in font units\n"
      "# field HEIGHT EDGE PER_PIXEL: letters HEIGHT pixels from ascent to descent, and a\n"
      "#   value of EDGE + PER_PIXEL x (pixels inside the outline)\n"
      "# glyph CODE ADVANCE X Y W H LEFT TOP: ADVANCE in font units; the box X Y W H on the\n"
      "#   sheet, LEFT and TOP its offset from the pen on the baseline, in sheet pixels\n"
      "# kern FIRST SECOND UNITS: the advance after FIRST changes when SECOND follows\n";
  m += "font " + std::to_string(ascent) + " " + std::to_string(descent) + " " + std::to_string(line_gap) + "\n";
  m += "field " + std::to_string(kFieldHeight) + " " + std::to_string(kEdge) + " " + std::to_string(kPerPixel) + "\n";
  for (const Glyph& g : glyphs)
    m += "glyph " + std::to_string(g.code) + " " + std::to_string(g.advance) + " " + std::to_string(g.x) + " " +
         std::to_string(g.y) + " " + std::to_string(g.w) + " " + std::to_string(g.h) + " " + std::to_string(g.left) +
         " " + std::to_string(g.top) + "\n";
  for (int first = kFirst; first <= kLast; ++first)
    for (int second = kFirst; second <= kLast; ++second)
      if (const int units = stbtt_GetCodepointKernAdvance(&info, first, second))
        m += "kern " + std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(units) + "\n";
  return files;
}

}  // namespace daxo::glyphs
