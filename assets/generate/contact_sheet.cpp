// The contact sheet for docs/: every picture at a glance, each under its name,
// small ones enlarged by whole factors with nearest-pixel scaling; the icon sits on
// a checkerboard so its see-through pixels show.
#include <array>
#include <map>
#include <stdexcept>
#include <string>

#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

// A 5 x 7 pixel font, only the characters the labels use.
using Glyph = std::array<const char*, 7>;

// Built once, on the first call; each glyph is seven rows of five cells, '#' for ink.
const std::map<char, Glyph>& Font() {
  static const std::map<char, Glyph> font = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#", "#...#"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
      {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
      {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
      {'c', {".....", ".....", ".####", "#....", "#....", "#....", ".####"}},
      {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
      {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".####"}},
      {'f', {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."}},
      {'g', {".....", ".....", ".####", "#...#", ".####", "....#", ".###."}},
      {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
      {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
      {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"}},
      {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
      {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
      {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
      {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
      {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
      {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
      {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
      {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
      {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
      {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  };
  return font;
}

constexpr int kScale = 2;  // label pixels
const Color kPaper = Hex(0x2E3236), kInk = Hex(0xE4E6E8);

// Each ink cell becomes a kScale by kScale block, and each character advances six cells (one blank
// column), so 12 pixels. A character missing from Font() throws, so every picture name and note
// must use only those glyphs: "DAXO_A frames 0-26" does.
void Label(Canvas& c, int x, int y, const std::string& text) {
  for (char ch : text) {
    const auto it = Font().find(ch);
    if (it == Font().end()) throw std::logic_error(std::string("no glyph for ") + ch);
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx)
        if (it->second[gy][gx] == '#')
          for (int sy = 0; sy < kScale; ++sy)
            for (int sx = 0; sx < kScale; ++sx) c.at(x + gx * kScale + sx, y + gy * kScale + sy) = kInk;
    x += 6 * kScale;
  }
}

// The glyph's 14 pixels plus a 6-pixel gap before the picture: 20.
constexpr int kLabelH = 7 * kScale + 6;

// A name missing from the pictures throws rather than leaving a hole in the sheet.
const daxo::Image& Find(const std::vector<Named>& pictures, const std::string& name) {
  for (const Named& n : pictures)
    if (n.name == name) return n.image;
  throw std::logic_error("contact sheet: no picture " + name);
}

// Places a picture under its label; returns the bottom edge.
int Place(Canvas& c, const std::vector<Named>& pictures, const std::string& name, int x, int y, int factor,
          const std::string& note = "") {
  // The label names the enlargement, e.g. "MIS" at factor 2 reads "MIS x2".
  Label(c, x, y, name + (factor > 1 ? " x" + std::to_string(factor) : "") + note);
  const daxo::Image& image = Find(pictures, name);
  c.Blit(image, x, y + kLabelH, factor);
  // Callers here ignore this edge; the layout uses fixed row heights instead.
  return y + kLabelH + image.height * factor;
}

}  // namespace

daxo::Image MakeContactSheet(const std::vector<Named>& pictures) {
  constexpr int kGap = 16, kW = 1368;
  const int strip_rows = 4, per_row = 8;
  // Three bands plus the strip: 16 + 500 + 16 + 120 + 16 + 20 + 4 × 140 + 16 = 1264 pixels. Four
  // rows of eight leave room for the 27 frames drawn below.
  const int height =
      kGap + (kLabelH + 480) + kGap + (kLabelH + 100) + kGap + kLabelH + strip_rows * (120 + kLabelH) + kGap;
  Canvas c(kW, height, kPaper);
  int y = kGap;
  Place(c, pictures, "background", kGap, y, 1);
  // The second column starts right of a 640-wide slot: 16 + 640 + 16 = 672.
  const int col = kGap + 640 + kGap;
  Place(c, pictures, "DAXO_L", col, y, 1);
  // The icon on a checkerboard, so its see-through surround shows.
  const daxo::Image& icon = Find(pictures, "icon");
  // The icon column sits 384 pixels further on, at 1072.
  const int ix = col + 384 + kGap, iy = y + kLabelH;
  Label(c, ix, y, "icon x4");
  // A 128-pixel square read at px / 4, so the icon is enlarged four times by nearest pixel from 32
  // by 32. A pixel with a non-zero top byte shows its colour; otherwise an 8-pixel checkerboard
  // shows through.
  for (int py = 0; py < 128; ++py)
    for (int px = 0; px < 128; ++px) {
      const uint32_t p = icon.at(px / 4, py / 4);
      c.at(ix + px, iy + py) = (p >> 24) ? Unpack(p) : Hex(((px / 8 + py / 8) & 1) ? 0x9AA0A6 : 0x6C7278);
    }
  // The colours go 16 pixels below the enlarged icon, each enlarged 16 times.
  Place(c, pictures, "LIFE", ix, iy + 128 + kGap, 16);
  // That is y + 380, so the title's label ends at y + 400 and 100 rows of picture reach the band's
  // bottom at y + 500.
  const int title_y = y + kLabelH + 480 - 100 - kLabelH;
  Place(c, pictures, "TIT", col, title_y, 1);
  Place(c, pictures, "TIT_M", col + 300 + kGap, title_y, 1);

  y += kLabelH + 480 + kGap;
  int x = kGap;
  // Four 200-wide banners leave x at 16 + 4 × 216 = 880 for the effects.
  for (const char* name : {"WIN1", "WIN2", "DRAW", "SIKA"}) {
    Place(c, pictures, name, x, y, 1);
    x += 200 + kGap;
  }
  // The missiles are drawn twice their size, so each takes 100 pixels plus a gap: MIS2 at 996,
  // baku at 1112.
  Place(c, pictures, "MIS", x, y, 2);
  Place(c, pictures, "MIS2", x + 100 + kGap, y, 2);
  Place(c, pictures, "baku", x + 2 * (100 + kGap), y, 1);

  y += kLabelH + 100 + kGap;
  Label(c, kGap, y, "DAXO_A frames 0-26");
  y += kLabelH;
  const daxo::Image& strip = Find(pictures, "DAXO_A");
  for (int k = 0; k < 27; ++k) {
    // Frame k sits in column k % 8 and row k / 8, in cells 168 wide and 140 high. Frame 26 lands
    // at column 2, row 3: fx = 352, fy = y + 420. The widest row ends at 16 + 7 × 168 + 160 =
    // 1352, inside 1368.
    const int fx = kGap + (k % per_row) * (160 + 8), fy = y + (k / per_row) * (120 + kLabelH);
    for (int py = 0; py < 120; ++py)
      for (int px = 0; px < 160; ++px) c.at(fx + px, fy + py) = Unpack(strip.at(k * 160 + px, py));
    // The number starts 3 pixels under the frame; its 14 rows end at 137, within the 140-pixel
    // cell.
    Label(c, fx, fy + 120 + 3, std::to_string(k));
  }
  return c.ToImage();
}

}  // namespace art
