// Text: widths in stage pixels that add up and grow with the size; letters drawn in
// their measured box, clipped at the overlay's edges, sharp at the game's own size and
// with their ink in proportion when the stage is enlarged; nonsense draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "menu/font.h"
#include "menu/overlay.h"

namespace daxo::menu {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Colour kWhite{0xFFFFFF, 1.0f};

const Font& F() { return Font::BuiltIn(); }

std::string PrintableAscii() {
  std::string all;
  for (char c = 32; c < 127; ++c) all += c;
  return all;
}

// Where a drawing put its ink, and how much.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  double alpha = 0;  // the sum of every pixel's coverage
  int pixels = 0, solid = 0;  // touched at all, and at 95% or more

  explicit Ink(const Overlay& o) {
    for (int y = 0; y < o.height(); ++y)
      for (int x = 0; x < o.width(); ++x) {
        const uint32_t a = o.at(x, y) >> 24;
        if (!a) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        alpha += a / 255.0, ++pixels, solid += a >= 242;
      }
  }
};

TEST(Text, WidthGrowsWithTheTextAndTheSizeAndAddsUp) {
  EXPECT_EQ(F().Width("", 16), 0.0f);
  for (const float size : {7.0f, 16.0f, 41.5f}) {
    SCOPED_TRACE(size);
    EXPECT_GT(F().Width("Start", size), 0.0f);
    EXPECT_GT(F().Width("Start match", size), F().Width("Start", size));
    EXPECT_FLOAT_EQ(F().Width("Start match", 2 * size), 2 * F().Width("Start match", size));
    // Joined at a space, which no letter is kerned against.
    for (const auto& [a, b] : {std::pair{"Start ", "match"}, {"Player 1: ", "Q jump"}, {"x = ", "1.5 AV"}})
      EXPECT_FLOAT_EQ(F().Width(std::string(a) + b, size), F().Width(a, size) + F().Width(b, size)) << a << b;
    // Kerned pairs sit closer than their letters apart.
    EXPECT_LT(F().Width("AV", size), F().Width("A", size) + F().Width("V", size));
    EXPECT_LT(F().Width("To", size), F().Width("T", size) + F().Width("o", size));
  }
  // Anything outside printable ASCII measures as '?': one for each UTF-8 character.
  for (const char* other : {"\t", "\n", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xff"})
    EXPECT_EQ(F().Width(std::string("a") + other + "b", 16), F().Width("a?b", 16)) << other;
  for (const float size : {0.0f, -5.0f, kNaN, -kInf}) EXPECT_EQ(F().Width("Start", size), 0.0f) << size;
}

TEST(Text, DrawingStaysInsideTheMeasuredBoxAndFillsIt) {
  const struct {
    std::string text;
    float size;
  } cases[] = {
      {"Hello, World", 16}, {"Against the computer", 37.5f}, {"gjpqy|_()[]{}$@", 24}, {PrintableAscii(), 6.5f}};
  const float x = 10.3f, y = 20.6f;
  for (const float scale : {1.0f, 2.25f})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text + " at size " + std::to_string(c.size) + ", scale " + std::to_string(scale));
      Overlay o(scale);
      F().Draw(o, c.text, x, y, c.size, kWhite);
      const Ink ink(o);
      const double width = F().Width(c.text, c.size);
      // The soft edge reaches a pixel past the outline; some letters reach past their
      // advance by a few hundredths of the size.
      const double slack = 1.0 + 0.05 * c.size * scale;
      EXPECT_GE(ink.x0, x * scale - slack);
      EXPECT_LE(ink.x1 + 1, (x + width) * scale + slack);
      EXPECT_GE(ink.y0, y * scale - 1.5);
      EXPECT_LE(ink.y1 + 1, (y + c.size) * scale + 1.5);
      EXPECT_GT(ink.x1 - ink.x0, 0.85 * width * scale);
      EXPECT_GT(ink.y1 - ink.y0, 0.7 * c.size * scale) << "every case has ascenders and descenders";
    }
}

// Text that runs off an edge draws what it would have drawn there on a larger overlay.
TEST(Text, ClipsAtTheEdgesAsIfItWentOn) {
  const std::string text = "Clipped: gjpq WAVE";
  const float size = 24, x = 200, y = 200;
  for (const float scale : {1.0f, 2.25f}) {
    Overlay whole(scale);
    F().Draw(whole, text, x, y, size, kWhite);
    const Ink all(whole);
    // Whole output pixels at both scales.
    for (const auto& [dx, dy] : {std::pair{-256, 0}, {416, 0}, {0, -212}, {0, 268}, {-256, -212}, {416, 268}}) {
      SCOPED_TRACE("moved " + std::to_string(dx) + "," + std::to_string(dy) + " at scale " + std::to_string(scale));
      Overlay moved(scale);
      F().Draw(moved, text, x + dx, y + dy, size, kWhite);
      const int ox = static_cast<int>(dx * scale), oy = static_cast<int>(dy * scale);
      for (int py = 0; py < moved.height(); ++py)
        for (int px = 0; px < moved.width(); ++px) {
          const int wx = px - ox, wy = py - oy;
          const bool on = wx >= 0 && wy >= 0 && wx < whole.width() && wy < whole.height();
          const uint32_t expected = on ? whole.at(wx, wy) : 0;
          ASSERT_NEAR(moved.at(px, py) >> 24, expected >> 24, 1) << px << "," << py;
        }
      const Ink part(moved);
      EXPECT_GT(part.pixels, 0);
      EXPECT_LT(part.pixels, all.pixels);
    }
  }
}

TEST(Text, StemsAreSolidAtTheGamesOwnSize) {
  Overlay o(1.0f);
  F().Draw(o, "Start match: Level Hard, Player 1", 10.4f, 10.7f, 16, kWhite);
  const Ink ink(o);
  // A blur would spread the ink thin: here a good part of it is at full strength.
  EXPECT_GT(ink.solid, ink.pixels / 6) << ink.solid << " of " << ink.pixels;
  EXPECT_GT(ink.alpha, 0.5 * ink.pixels);
}

TEST(Text, EnlargedTextCarriesInkInProportionToItsArea) {
  for (const float size : {12.0f, 16.0f, 30.0f}) {
    Overlay small(1.0f), large(2.25f);
    F().Draw(small, "Against the computer", 10, 10, size, kWhite);
    F().Draw(large, "Against the computer", 10, 10, size, kWhite);
    EXPECT_NEAR(Ink(large).alpha / Ink(small).alpha, 2.25 * 2.25, 0.03 * 2.25 * 2.25) << size;
  }
}

TEST(Text, OutlinedTextKeepsItsLettersOnADarkRim) {
  Overlay plain(2.25f), outlined(2.25f);
  F().Draw(plain, "Outlined", 100, 100, 20, kWhite);
  F().DrawOutlined(outlined, "Outlined", 100, 100, 20, kWhite, {0x000000, 1.0f});
  int dark = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      const uint32_t p = outlined.at(x, y);
      if ((plain.at(x, y) >> 24) == 255) {
        ASSERT_EQ(p, 0xFFFFFFFFu) << x << "," << y;
      }
      dark += (p >> 24) > 128 && (p & 0xFF) < 64;
    }
  const Ink letters(plain), rim(outlined);
  EXPECT_GT(dark, letters.pixels / 3);
  EXPECT_LE(rim.x0, letters.x0 - 1);
  EXPECT_GE(rim.x1, letters.x1 + 2) << "deeper to the right";
  EXPECT_GE(rim.y1, letters.y1 + 2) << "and below";
}

TEST(Text, NonsenseDrawsNothingAndHugeTextIsClipped) {
  Overlay o(2.25f);
  const struct {
    const char* text;
    float x, y, size, opacity;
  } nothing[] = {
      {"", 10, 10, 16, 1},         {"Start", kNaN, 10, 16, 1},  {"Start", 10, kInf, 16, 1}, {"Start", 10, 10, 0, 1},
      {"Start", 10, 10, -16, 1},   {"Start", 10, 10, kNaN, 1},  {"Start", 10, 10, kInf, 1}, {"Start", 10, 10, 16, 0},
      {"Start", 10, 10, 16, kNaN}, {"Start", 700, 10, 16, 1},   {"Start", -200, 10, 16, 1}, {"Start", 10, 500, 16, 1},
      {"Start", 10, -40, 16, 1},   {"\xc3", 10, 10, 1e-30f, 1},
  };
  for (const auto& n : nothing) {
    F().Draw(o, n.text, n.x, n.y, n.size, {0xFFFFFF, n.opacity});
    F().DrawOutlined(o, n.text, n.x, n.y, n.size, {0xFFFFFF, n.opacity}, {0x000000, n.opacity});
    ASSERT_EQ(Ink(o).pixels, 0) << n.text << " " << n.x << " " << n.y << " " << n.size << " " << n.opacity;
  }
  EXPECT_EQ(Ink(o).pixels, 0);
  // Letters larger than the overlay, and a line far longer than it: only what shows.
  for (const float size : {5000.0f, 1e30f, 3e38f}) F().DrawOutlined(o, "W@g", -100, -size / 2, size, kWhite);
  F().Draw(o, std::string(100000, 'W'), 0, 0, 16, kWhite);
  EXPECT_GT(Ink(o).pixels, 0);
}

}  // namespace
}  // namespace daxo::menu
