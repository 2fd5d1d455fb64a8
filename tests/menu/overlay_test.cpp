// The overlay: its size at each scale, premultiplied blending, and rectangles with
// fractional edges, clipped to the overlay.
#include "menu/overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace daxo::menu {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t Alpha(uint32_t p) { return p >> 24; }

TEST(Overlay, CoversTheStageAtItsScale) {
  // The scale is held to 0.125 through 16, NaN falls back to 1, and each side is 640 x 480 times
  // the scale taken: 1.3 gives 832 x 624, and 0.125 gives 80 x 60.
  const struct {
    float scale;
    float taken;
    int width, height;
  } cases[] = {
      {1.0f, 1.0f, 640, 480},  {2.25f, 2.25f, 1440, 1080},   {1.3f, 1.3f, 832, 624},     {0.0f, 0.125f, 80, 60},
      {-3.0f, 0.125f, 80, 60}, {100.0f, 16.0f, 10240, 7680}, {kInf, 16.0f, 10240, 7680}, {kNaN, 1.0f, 640, 480},
  };
  for (const auto& c : cases) {
    const Overlay o(c.scale);
    EXPECT_EQ(o.scale(), c.taken) << c.scale;
    EXPECT_EQ(o.width(), c.width) << c.scale;
    EXPECT_EQ(o.height(), c.height) << c.scale;
    EXPECT_EQ(o.pixels().size(), static_cast<size_t>(c.width) * c.height);
  }
}

TEST(Overlay, BlendsPremultipliedOver) {
  EXPECT_EQ(Premultiply(0xFF8000, 255), 0xFFFF8000u);
  // Each channel is scaled by alpha / 255 and rounded: 0xFF at 128 becomes 0x80, and 0x80 becomes
  // 0x40.
  EXPECT_EQ(Premultiply(0xFF8000, 128), 0x80804000u);
  EXPECT_EQ(Premultiply(0xFFFFFF, 0), 0u);
  const uint32_t red = 0xFFFF0000, half_white = Premultiply(0xFFFFFF, 128);
  // Over adds the lower pixel scaled by what the upper one leaves: red's 0xFF times 127/255 is
  // 127, plus 0x80 gives 0xFF, and alpha works out the same way.
  EXPECT_EQ(Over(half_white, red), 0xFFFF8080u);
  EXPECT_EQ(Over(half_white, 0), half_white) << "over nothing";
  EXPECT_EQ(Over(0, red), red) << "nothing over";
  EXPECT_EQ(Over(0xFF00FF00, red), 0xFF00FF00u) << "solid over";
  // No channel ever passes the alpha, whatever is stacked.
  uint32_t p = 0;
  for (int i = 0; i < 50; ++i) {
    // Alphas of i * 37 % 256 step unevenly through the range, giving rounding many chances to push
    // a channel past the alpha.
    p = Over(Premultiply(0x10E0FF, static_cast<uint32_t>(i * 37 % 256)), p);
    for (const int shift : {16, 8, 0}) ASSERT_LE((p >> shift) & 0xFF, Alpha(p)) << i;
  }
}

TEST(Overlay, FillsRectanglesWithFractionalEdgesAndClears) {
  Overlay o(2.0f);
  // Stage x 10.25 to 12.5, y 3 to 3.75: output columns 20.5 to 25, rows 6 to 7.5.
  o.FillRect(10.25f, 3.0f, 2.25f, 0.75f, {0xFFFFFF, 1.0f});
  EXPECT_EQ(o.at(19, 6), 0u);
  // Column 20 covers 20.5 to 21, half a pixel, so alpha 128; the corner pixel below has half of
  // each way, a quarter, so 64.
  EXPECT_EQ(Alpha(o.at(20, 6)), 128u) << "half a column";
  EXPECT_EQ(o.at(21, 6), 0xFFFFFFFFu);
  EXPECT_EQ(o.at(24, 6), 0xFFFFFFFFu);
  EXPECT_EQ(o.at(25, 6), 0u);
  EXPECT_EQ(Alpha(o.at(22, 7)), 128u) << "half a row";
  EXPECT_EQ(Alpha(o.at(20, 7)), 64u) << "a quarter in the corner";
  EXPECT_EQ(o.at(22, 8), 0u);
  // Less than a pixel, inside one: that pixel, in part.
  o.FillRect(100.1f, 100.1f, 0.2f, 0.2f, {0xFFFFFF, 1.0f});
  // At scale 2 the square runs from 200.2 to 200.6 each way, 0.16 of a pixel, and 0.16 x 255
  // rounds to 41.
  EXPECT_EQ(Alpha(o.at(200, 200)), 41u);
  // Over what is there, at its opacity.
  o.FillRect(0, 0, 640, 480, {0x000000, 0.5f});
  // Opacity 0.5 gives alpha 128: over white each channel keeps 255 x 127/255 = 127, while over
  // nothing the pixel at (0,0) is just the black at 0x80.
  EXPECT_EQ(o.at(22, 6), 0xFF7F7F7Fu);
  EXPECT_EQ(o.at(0, 0), 0x80000000u);
  o.Clear();
  for (const uint32_t p : o.pixels()) ASSERT_EQ(p, 0u);
}

TEST(Overlay, RectanglesOffTheEdgesAreClippedAndNonsenseIsIgnored) {
  Overlay o(1.5f);
  // Only stage 0 to 1 is left on the overlay, which is output 0 to 1.5: pixel 0 whole, pixel 1
  // half, pixel 2 none.
  o.FillRect(-100, -100, 101, 101, {0xFFFFFF, 1.0f});  // the corner's 1.5 x 1.5 output pixels
  EXPECT_EQ(o.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Alpha(o.at(1, 0)), 128u);
  EXPECT_EQ(o.at(2, 0), 0u);
  // The same at the far corner: stage 639 to 640 is output 958.5 to 960, so the last pixel is
  // whole, the one before it half, and the one on its diagonal a quarter.
  o.FillRect(639, 479, 1e30f, 1e30f, {0xFFFFFF, 1.0f});
  EXPECT_EQ(o.at(o.width() - 1, o.height() - 1), 0xFFFFFFFFu);
  EXPECT_EQ(Alpha(o.at(o.width() - 2, o.height() - 1)), 128u);
  EXPECT_EQ(Alpha(o.at(o.width() - 2, o.height() - 2)), 64u);
  Overlay blank(1.5f);
  // A NaN coordinate, a NaN or negative width, boxes wholly right of or above the stage, an
  // infinite span, and a NaN or zero opacity each paint nothing.
  const float bad[][5] = {{kNaN, 0, 10, 10, 1}, {0, 0, kNaN, 10, 1},    {0, 0, -10, 10, 1},   {700, 0, 10, 10, 1},
                          {0, -50, 10, 40, 1},  {-kInf, 0, kInf, 5, 1}, {0, 0, 10, 10, kNaN}, {0, 0, 10, 10, 0}};
  for (const auto& r : bad) blank.FillRect(r[0], r[1], r[2], r[3], {0xFFFFFF, r[4]});
  for (const uint32_t p : blank.pixels()) ASSERT_EQ(p, 0u);
}

}  // namespace
}  // namespace daxo::menu
