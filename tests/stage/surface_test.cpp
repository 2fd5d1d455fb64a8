// The drawing surface: raster operations, mirroring, nearest-pixel scaling,
// clipping, left-out arguments, the background reset and the repaint mark.
#include "stage/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace daxo {
namespace {

constexpr int W = Surface::kWidth;
constexpr int H = Surface::kHeight;

// Distinct, busy colours (top byte clear, as in the game's pictures).
Image Random(int w, int h, uint32_t seed) {
  Image img(w, h);
  uint32_t v = seed * 2654435761u + 1;
  for (uint32_t& p : img.pixels) {
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    p = v & 0xFFFFFF;
  }
  return img;
}

// A surface on its own background; the background outlives the surface.
struct Stage {
  explicit Stage(Image bg) : background(std::move(bg)), pic(background) {}
  Stage() : Stage(Random(W, H, 1)) {}
  Image background;
  Surface pic;
  const Image& image() const { return pic.image(); }
};

// The paint written out per destination pixel, the slow and obvious way: which
// source pixel (if any) lands on surface pixel (X, Y).
struct Model {
  int x, y, w, h;  // destination, already taken down to whole pixels
  int sx, sy, sw, sh;  // source rectangle

  static std::optional<int> Sample(int d, int origin, int size, int src, int src_size) {
    int j;
    if (size > 0) {
      if (d < origin || d >= origin + size) return std::nullopt;
      j = d - origin;
    } else {
      if (d < origin + size || d >= origin) return std::nullopt;
      j = origin - 1 - d;  // the source's first pixel lands just before the origin
    }
    const int span = size > 0 ? size : -size;
    return src + static_cast<int>(std::floor((j + 0.0) * src_size / span));
  }

  Image Apply(const Image& scene, const Image& src, RasterOp op) const {
    Image out = scene;
    for (int Y = 0; Y < H; ++Y) {
      const auto row = Sample(Y, y, h, sy, sh);
      if (!row) continue;
      for (int X = 0; X < W; ++X) {
        const auto col = Sample(X, x, w, sx, sw);
        if (!col) continue;
        const uint32_t s = src.at(*col, *row);
        uint32_t& d = out.at(X, Y);
        d = op == SRCCOPY ? s : op == SRCAND ? (d & s) : (d ^ s);
      }
    }
    return out;
  }
};

// Counts differing pixels and names the first, so a failure says where.
::testing::AssertionResult SameImage(const Image& got, const Image& want) {
  if (got.width != want.width || got.height != want.height) return ::testing::AssertionFailure() << "sizes differ";
  int wrong = 0;
  std::string first;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x)
      if (got.at(x, y) != want.at(x, y) && wrong++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): got " + std::to_string(got.at(x, y)) +
                ", want " + std::to_string(want.at(x, y));
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, first at " << first;
}

TEST(SurfaceTest, StartsAsTheBackgroundAndRefusesAnotherSize) {
  Stage s;
  EXPECT_EQ(s.image(), s.background);
  EXPECT_TRUE(s.pic.changed());
  const Image small(320, 240);
  EXPECT_THROW(Surface{small}, std::invalid_argument);
}

// Each operation on known channel values, through a 2 x 1 picture so that a pixel
// beside the painted one is checked too.
TEST(SurfaceTest, RasterOperationsOnKnownPixels) {
  struct Case {
    RasterOp op;
    uint32_t scene, source, want;
  };
  const Case cases[] = {
      {SRCCOPY, 0x123456, 0xABCDEF, 0xABCDEF},   {SRCCOPY, 0xFFFFFF, 0x000000, 0x000000},
      {SRCAND, 0x123456, 0xFFFFFF, 0x123456},  // white leaves the scene
      {SRCAND, 0x123456, 0x000000, 0x000000},  // black blacks it out
      {SRCAND, 0xF0F0F0, 0x3C5A96, 0x305090},  // a colour keeps the shared bits
      {SRCAND, 0x808080, 0xC0C0C0, 0x808080},  // grey mask edge darkens
      {SRCINVERT, 0x123456, 0x000000, 0x123456},  // black leaves the scene
      {SRCINVERT, 0x000000, 0xABCDEF, 0xABCDEF},  // into black: the colour itself
      {SRCINVERT, 0xFF00FF, 0x0F0F0F, 0xF00FF0}, {SRCINVERT, 0xFFFFFF, 0xFFFFFF, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << static_cast<uint32_t>(c.op) << " " << c.scene << " " << c.source);
    Stage s(Image(W, H, c.scene));
    Image picture(2, 1, c.source);
    picture.at(1, 0) = c.op == SRCAND ? 0xFFFFFF : c.op == SRCINVERT ? 0 : c.scene;  // leaves its pixel alone
    s.pic.PaintPicture({&picture, 5, 7, {}, {}, c.op});
    EXPECT_EQ(s.image().at(5, 7), c.want);
    Image want(W, H, c.scene);
    want.at(5, 7) = c.want;
    EXPECT_TRUE(SameImage(s.image(), want));
  }
}

TEST(SurfaceTest, OperationDefaultsToCopy) {
  Stage s;
  const Image picture = Random(3, 2, 7);
  s.pic.PaintPicture({&picture, 10, 20});
  EXPECT_EQ(s.image().at(10, 20), picture.at(0, 0));
  EXPECT_EQ(s.image().at(12, 21), picture.at(2, 1));
}

TEST(SurfaceTest, NegativeWidthMirrorsLeftwardsFromX) {
  Stage s;
  const Image sheet = Random(384, 303, 3);
  s.pic.PaintPicture({&sheet, 640, 100, Extent{-192, 303}, SourceRect{0, 0, 192, 303}, SRCCOPY});
  for (int y = 0; y < 303; ++y)
    for (int k = 0; k < 192; ++k) ASSERT_EQ(s.image().at(639 - k, 100 + y), sheet.at(k, y)) << k << ", " << y;
  for (int y = 0; y < H; ++y) ASSERT_EQ(s.image().at(447, y), s.background.at(447, y));
  EXPECT_EQ(s.image().at(639, 100), sheet.at(0, 0));
  EXPECT_EQ(s.image().at(448, 100), sheet.at(191, 0));
}

TEST(SurfaceTest, WholeFactorStretchRepeatsBlocks) {
  Stage s;
  const Image strip = Random(480, 120, 4);  // frames of 160 x 120 side by side
  s.pic.PaintPicture({&strip, 0, 0, Extent{640, 480}, SourceRect{160, 0, 160, 120}, SRCCOPY});
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(s.image().at(x, y), strip.at(160 + x / 4, y / 4)) << x << ", " << y;
}

// A 2 x 2 block of one colour gives a solid bar of any length, either way from x.
TEST(SurfaceTest, BlockStretchedToBars) {
  struct Case {
    float x, y, w;
    int left, right;  // covered columns
  };
  const Case cases[] = {{0, 5, 640, 0, 639},       {640, 465, -640, 0, 639}, {100, 5, 37, 100, 136},
                        {640, 470, -37, 603, 639}, {-600, 5, 640, 0, 39},    {700, 5, -100, 600, 639}};
  Image life(4, 2, 0x00FF00);
  life.at(2, 0) = life.at(3, 0) = life.at(2, 1) = life.at(3, 1) = 0xFF0000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.w);
    Stage s;
    s.pic.PaintPicture({&life, c.x, c.y, Extent{c.w, 10}, SourceRect{2, 0, 2, 2}, SRCCOPY});
    Image want = s.background;
    for (int y = static_cast<int>(c.y); y < static_cast<int>(c.y) + 10; ++y)
      for (int x = c.left; x <= c.right; ++x) want.at(x, y) = 0xFF0000;
    EXPECT_TRUE(SameImage(s.image(), want));
  }
}

// Odd factors: each source pixel becomes one unbroken run, in order (reversed when
// mirrored), the runs differing in length by at most one.
TEST(SurfaceTest, OddStretchKeepsOrderAndEvenRuns) {
  for (int width : {37, -37, 7, -7, 601}) {
    SCOPED_TRACE(width);
    Stage s(Image(W, H, 0xFFFFFF));
    Image picture(3, 1);
    picture.pixels = {1, 2, 3};
    const float x = width > 0 ? 10.0f : 10.0f - static_cast<float>(width);
    s.pic.PaintPicture({&picture, x, 0, Extent{static_cast<float>(width), 1}});
    std::vector<int> runs(3);
    int previous = 0;
    for (int k = 0; k < std::abs(width); ++k) {
      const uint32_t v = s.image().at(width > 0 ? 10 + k : 10 + std::abs(width) - 1 - k, 0);
      ASSERT_GE(static_cast<int>(v), previous);
      ASSERT_LE(v, 3u);
      previous = static_cast<int>(v);
      ++runs[v - 1];
    }
    EXPECT_EQ(s.image().at(9, 0), 0xFFFFFFu);
    EXPECT_EQ(s.image().at(10 + std::abs(width), 0), 0xFFFFFFu);
    for (int n : runs) EXPECT_LE(std::abs(n - std::abs(width) / 3), 1);
  }
}

// Every path through the paint (plain rows, mirrored rows, whole-factor blocks,
// odd runs, shrinking) against the per-pixel model, clipped on each side and in
// each operation.
TEST(SurfaceTest, GeometryMatchesThePerPixelModel) {
  struct Case {
    const char* what;
    Model m;
  };
  const Case cases[] = {
      {"plain, inside", {100, 50, 40, 30, 0, 0, 40, 30}},
      {"plain, off the left and top", {-13, -7, 40, 30, 0, 0, 40, 30}},
      {"plain, off the right and bottom", {620, 470, 40, 30, 0, 0, 40, 30}},
      {"source rectangle", {5, 5, 20, 10, 13, 9, 20, 10}},
      {"mirrored, inside", {300, 50, -40, 30, 0, 0, 40, 30}},
      {"mirrored, off the left", {25, 50, -40, 30, 0, 0, 40, 30}},
      {"mirrored, off the right", {660, 50, -40, 30, 0, 0, 40, 30}},
      {"upside down", {100, 200, 40, -30, 0, 0, 40, 30}},
      {"2x", {120, 90, 80, 60, 0, 0, 40, 30}},
      {"2x, split blocks at both edges", {-3, 455, 80, 60, 0, 0, 40, 30}},
      {"4x mirrored, split blocks", {641, -2, -160, 120, 0, 0, 40, 30}},
      {"4x, odd start", {-1, 1, 160, 120, 3, 2, 40, 30}},
      {"3x", {10, 10, 120, 90, 0, 0, 40, 30}},
      {"3x mirrored, clipped", {100, 10, -120, 90, 0, 0, 40, 30}},
      {"odd factor", {7, 3, 97, 71, 0, 0, 40, 30}},
      {"odd factor mirrored, clipped", {50, 3, -97, 71, 0, 0, 40, 30}},
      {"one pixel to a bar", {0, 0, 640, 3, 5, 5, 1, 1}},
      {"shrink", {10, 10, 13, 7, 0, 0, 40, 30}},
      {"shrink mirrored", {30, 10, -13, 7, 0, 0, 40, 30}},
  };
  const Image picture = Random(48, 40, 5);
  for (const Case& c : cases) {
    for (RasterOp op : {SRCCOPY, SRCAND, SRCINVERT}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", op " << std::hex << static_cast<uint32_t>(op));
      Stage s;
      const Model& m = c.m;
      s.pic.PaintPicture({&picture, static_cast<float>(m.x), static_cast<float>(m.y),
                          Extent{static_cast<float>(m.w), static_cast<float>(m.h)},
                          SourceRect{static_cast<float>(m.sx), static_cast<float>(m.sy), static_cast<float>(m.sw),
                                     static_cast<float>(m.sh)},
                          op});
      EXPECT_TRUE(SameImage(s.image(), m.Apply(s.background, picture, op)));
    }
  }
}

TEST(SurfaceTest, PaintsWhollyOutsideChangeNothing) {
  const Image picture = Random(120, 10, 6);
  struct Case {
    float x, y, w, h;
  };
  const Case cases[] = {{0, 100, -120, 10},  {640, 100, 120, 10},     {100, 480, 120, 10},  {100, -10, 120, 10},
                        {-1e9f, 0, 120, 10}, {1e30f, 1e30f, 120, 10}, {-1e30f, 0, 1e3f, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.w);
    Stage s;
    EXPECT_NO_THROW(s.pic.PaintPicture({&picture, c.x, c.y, Extent{c.w, c.h}}));
    EXPECT_EQ(s.image(), s.background);
  }
}

TEST(SurfaceTest, FighterStandingShowsOnlyItsTopRows) {
  Stage s;
  const Image sheet = Random(384, 303, 8);
  s.pic.PaintPicture({&sheet, 0, 250, Extent{192, 303}, SourceRect{0, 0, 192, 303}, SRCCOPY});
  Image want = s.background;
  for (int y = 0; y < 230; ++y)
    for (int x = 0; x < 192; ++x) want.at(x, 250 + y) = sheet.at(x, y);
  EXPECT_TRUE(SameImage(s.image(), want));
}

TEST(SurfaceTest, LeftOutSourceAndSizeMeanWholePictureAtOwnSize) {
  const Image picture = Random(30, 20, 9);
  Stage whole, cut, stretched;
  whole.pic.PaintPicture({&picture, 40, 50, {}, {}, SRCCOPY});
  EXPECT_TRUE(SameImage(whole.image(), Model{40, 50, 30, 20, 0, 0, 30, 20}.Apply(whole.background, picture, SRCCOPY)));
  cut.pic.PaintPicture({&picture, 40, 50, {}, SourceRect{5, 6, 10, 8}, SRCCOPY});
  EXPECT_TRUE(SameImage(cut.image(), Model{40, 50, 10, 8, 5, 6, 10, 8}.Apply(cut.background, picture, SRCCOPY)));
  stretched.pic.PaintPicture({&picture, 40, 50, Extent{60, 40}, {}, SRCCOPY});
  EXPECT_TRUE(
      SameImage(stretched.image(), Model{40, 50, 60, 40, 0, 0, 30, 20}.Apply(stretched.background, picture, SRCCOPY)));
}

// Missiles fly at fractional heights: positions are taken down to the pixel.
TEST(SurfaceTest, FractionalPositionsGoDown) {
  const Image missile = Random(50, 30, 10);
  struct Case {
    float x, y;
    int px, py;
  };
  const Case cases[] = {{80, 123.75f, 80, 123}, {80.5f, 123.25f, 80, 123}, {80, -0.5f, 80, -1}, {-10.2f, 5, -11, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Stage s;
    s.pic.PaintPicture({&missile, c.x, c.y, {}, {}, SRCCOPY});
    EXPECT_TRUE(SameImage(s.image(), Model{c.px, c.py, 50, 30, 0, 0, 50, 30}.Apply(s.background, missile, SRCCOPY)));
  }
}

// Mask (white around a black figure) then image (the figure on black) at the same
// place leaves exactly the figure over whatever the scene was, mirrored or not.
TEST(SurfaceTest, MaskThenImagePutsTheFigureOverAnyScene) {
  const int w = 24, h = 16;
  Image sheet(2 * w, h, 0);  // figure image at x 0..w-1, its mask beside it
  Image figure = Random(w, h, 11);
  auto inside = [&](int x, int y) { return (x - 12) * (x - 12) + (y - 8) * (y - 8) * 3 < 100; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inside(x, y)) {
        sheet.at(x, y) = figure.at(x, y);  // image half
        sheet.at(w + x, y) = 0;  // mask half: black figure
      } else {
        sheet.at(w + x, y) = 0xFFFFFF;
      }
  for (uint32_t seed : {12u, 13u}) {
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(::testing::Message() << seed << (mirrored ? " mirrored" : ""));
      Stage s(seed == 12 ? Random(W, H, seed) : Image(W, H, 0xFFFFFF));
      const float x = mirrored ? 300.0f : 200.0f, dw = mirrored ? -static_cast<float>(w) : static_cast<float>(w);
      s.pic.PaintPicture({&sheet, x, 100, Extent{dw, h}, SourceRect{static_cast<float>(w), 0, w, h}, SRCAND});
      s.pic.PaintPicture({&sheet, x, 100, Extent{dw, h}, SourceRect{0, 0, w, h}, SRCINVERT});
      Image want = s.background;
      for (int y = 0; y < h; ++y)
        for (int k = 0; k < w; ++k)
          if (inside(k, y)) want.at(mirrored ? 299 - k : 200 + k, 100 + y) = figure.at(k, y);
      EXPECT_TRUE(SameImage(s.image(), want));
    }
  }
}

TEST(SurfaceTest, InvertTwiceRestoresTheScene) {
  Stage s;
  const Image picture = Random(40, 30, 14);
  for (const Paint& p : {Paint{&picture, 100, 100, {}, {}, SRCINVERT},
                         Paint{&picture, 630, 100, Extent{-160, 120}, SourceRect{0, 0, 40, 30}, SRCINVERT}}) {
    s.pic.PaintPicture(p);
    EXPECT_NE(s.image(), s.background);
    s.pic.PaintPicture(p);
    EXPECT_TRUE(SameImage(s.image(), s.background));
  }
}

TEST(SurfaceTest, ResetRestoresTheBackgroundAfterAnything) {
  Stage s;
  const Image picture = Random(160, 120, 15);
  s.pic.PaintPicture({&picture, 0, 0, Extent{640, 480}, {}, SRCCOPY});
  s.pic.PaintPicture({&picture, 17, 33, {}, {}, SRCINVERT});
  s.pic.PaintPicture({&picture, 640, 400, Extent{-160, 120}, {}, SRCAND});
  ASSERT_NE(s.image(), s.background);
  s.pic.ResetBackground();
  EXPECT_TRUE(SameImage(s.image(), s.background));
}

// The reset copies back only what was painted since the last one: many small paints
// of every kind, on and across band edges and the surface's edges, round after round.
TEST(SurfaceTest, ResetRestoresEveryScatteredPaint) {
  Stage s;
  const Image picture = Random(70, 40, 18);
  uint32_t v = 99;
  auto next = [&](int range) {
    v = v * 1664525u + 1013904223u;
    return static_cast<int>((v >> 8) % static_cast<uint32_t>(range));
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k <= round % 5; ++k) {
      const float w = static_cast<float>((1 + next(90)) * (next(2) ? 1 : -1));
      const float h = static_cast<float>(1 + next(60));
      const float sw = static_cast<float>(1 + next(70)), sh = static_cast<float>(1 + next(40));
      const RasterOp op = k % 3 == 0 ? SRCCOPY : k % 3 == 1 ? SRCAND : SRCINVERT;
      s.pic.PaintPicture({&picture, static_cast<float>(next(760) - 60), static_cast<float>(next(560) - 40),
                          Extent{w, h}, SourceRect{0, 0, sw, sh}, op});
    }
    s.pic.ResetBackground();
    ASSERT_TRUE(SameImage(s.image(), s.background));
  }
}

TEST(SurfaceTest, EveryPaintAndResetMarksTheSurfaceChanged) {
  Stage s;
  const Image picture = Random(10, 10, 16);
  const Paint paints[] = {{&picture, 5, 5},
                          {&picture, 5, 5, {}, {}, SRCAND},
                          {&picture, 900, 900},  // wholly outside
                          {&picture, 0, 0, Extent{-120, 10}}};
  for (const Paint& p : paints) {
    s.pic.mark_shown();
    ASSERT_FALSE(s.pic.changed());
    s.pic.PaintPicture(p);
    EXPECT_TRUE(s.pic.changed());
  }
  s.pic.mark_shown();
  s.pic.ResetBackground();
  EXPECT_TRUE(s.pic.changed());
}

TEST(SurfaceTest, RefusesSourceOutsideThePictureAndChangesNothing) {
  const Image picture = Random(20, 10, 17);
  const SourceRect bad[] = {{-1, 0, 5, 5},  {0, -1, 5, 5}, {16, 0, 5, 5}, {0, 6, 5, 5},
                            {0, 0, 21, 10}, {0, 0, -5, 5}, {0, 0, 5, -5}, {1e30f, 0, 5, 5}};
  for (const SourceRect& r : bad) {
    SCOPED_TRACE(::testing::Message() << r.x << " " << r.y << " " << r.width << " " << r.height);
    Stage s;
    s.pic.mark_shown();
    EXPECT_THROW(s.pic.PaintPicture({&picture, 0, 0, {}, r, SRCCOPY}), std::invalid_argument);
    EXPECT_EQ(s.image(), s.background);
    EXPECT_FALSE(s.pic.changed());
  }
  Stage s;
  EXPECT_NO_THROW(s.pic.PaintPicture({&picture, 0, 0, {}, SourceRect{15, 5, 5, 5}, SRCCOPY}));
  EXPECT_THROW(s.pic.PaintPicture({nullptr, 0, 0}), std::invalid_argument);
}

// The surface's own image as the source reads the image as it was before the paint.
TEST(SurfaceTest, PaintingTheSurfaceOntoItself) {
  Stage s;
  s.pic.PaintPicture({&s.pic.image(), 1, 2, {}, {}, SRCCOPY});
  EXPECT_TRUE(SameImage(s.image(), Model{1, 2, W, H, 0, 0, W, H}.Apply(s.background, s.background, SRCCOPY)));
}

}  // namespace
}  // namespace daxo
