// The built-in pictures: sizes, the colour conventions the raster operations rely
// on, and that the committed files are exactly what the generator makes and what
// the program decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "assets/generate/pictures.h"
#include "stage/pictures.h"
#include "stage/png.h"
#include "stage/surface.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

// The committed PNGs are read straight from the source tree, so every comparison below is against
// the checked-in files rather than any copy beside the test program.
const fs::path kPictureDir = fs::path(DAXO_SOURCE_DIR) / "assets" / "pictures";
// Every test reads the same built-in set through this one accessor.
const Pictures& P() { return Pictures::BuiltIn(); }

// Pixels keep alpha in the top byte (see the alpha and channel shifts below); these two carry zero
// alpha, so they compare equal to the opaque-free pixels of the game pictures.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

// A busy scene: every channel value shows up somewhere, so a raster operation that
// changes a pixel it should leave alone cannot hide.
Image Scene() {
  // The scene covers the whole surface, so the full-frame comparisons below check every pixel a
  // paint could touch.
  Image scene(Surface::kWidth, Surface::kHeight);
  // Each channel mixes x and y differently, so neighbouring pixels differ in all three; for
  // example (1, 0) gives Rgb(7, 13, 1), and the & 0xFF keeps each channel within a byte.
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x)
      scene.at(x, y) = Rgb((x * 7 + y * 3) & 0xFF, (x * 13 ^ y * 5) & 0xFF, (x + y * 11) & 0xFF);
  return scene;
}

// Pointers to members let one table check each picture by name.
TEST(Pictures, SizesMatchTheirLayouts) {
  const struct {
    const Image Pictures::*image;
    const char* name;
    int width, height;
  } cases[] = {
      {&Pictures::background, "background", 640, 480},
      {&Pictures::icon, "icon", 32, 32},
      {&Pictures::DAXO_A, "DAXO_A", 4324, 120},
      {&Pictures::DAXO_L, "DAXO_L", 384, 303},
      {&Pictures::TIT, "TIT", 300, 100},
      {&Pictures::TIT_M, "TIT_M", 300, 100},
      {&Pictures::WIN1, "WIN1", 200, 100},
      {&Pictures::WIN2, "WIN2", 200, 100},
      {&Pictures::DRAW, "DRAW", 200, 100},
      {&Pictures::SIKA, "SIKA", 200, 100},
      {&Pictures::MIS, "MIS", 50, 30},
      {&Pictures::MIS2, "MIS2", 50, 30},
      {&Pictures::baku, "baku", 100, 100},
      {&Pictures::LIFE, "LIFE", 4, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((P().*c.image).width, c.width) << c.name;
    EXPECT_EQ((P().*c.image).height, c.height) << c.name;
  }
}

TEST(Pictures, GamePicturesHaveNoAlphaAndTheIconOnlyOpaqueOrClear) {
  // ASSERT inside these loops ends the whole test at the first bad pixel instead of reporting
  // thousands of them.
  for (const Pictures::Entry& e : Pictures::Table()) {
    const Image& image = P().*e.image;
    bool clear = false, opaque = false;
    for (uint32_t p : image.pixels) {
      const uint32_t alpha = p >> 24;
      if (e.name != "icon") {
        ASSERT_EQ(alpha, 0u) << e.name;
        continue;
      }
      ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << "icon alpha " << alpha;
      (alpha ? opaque : clear) = true;
    }
    if (e.name == "icon") {
      EXPECT_TRUE(clear && opaque) << "the icon's bell needs a see-through surround";
      EXPECT_EQ(image.at(0, 0) >> 24, 0u) << "corner";
      EXPECT_EQ(image.at(16, 16) >> 24, 0xFFu) << "middle";
    }
  }
}

TEST(Pictures, IconUsesTheStandardSixteenColours) {
  const std::set<uint32_t> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (uint32_t p : P().icon.pixels) {
    // Only opaque pixels are checked; the colour under a fully clear pixel never shows.
    if (p >> 24) {
      EXPECT_TRUE(palette.count(p & 0xFFFFFF)) << std::hex << p;
    }
  }
}

// Mask then image, both at the same place, as a fighter is painted.
Image PaintFighter(const Image& scene, float x, float width) {
  Surface s(scene);
  // The mask half of the sheet (x 192 to 383) goes first: AND with white keeps the scene, AND with
  // black clears it to black.
  s.PaintPicture({&P().DAXO_L, x, 100, Extent{width, 303}, SourceRect{192, 0, 192, 303}, SRCAND});
  // XOR of the image half then fills the cleared silhouette with the fighter and, where the image
  // is black, leaves the kept scene unchanged; this is why the mask test requires the image to be
  // black outside the silhouette.
  s.PaintPicture({&P().DAXO_L, x, 100, Extent{width, 303}, SourceRect{0, 0, 192, 303}, SRCINVERT});
  return s.image();
}

TEST(Pictures, FighterMaskIsPureAndCoversEveryPaintedPixel) {
  const Image& sheet = P().DAXO_L;
  int inside = 0, black_details = 0;
  for (int y = 0; y < 303; ++y)
    for (int x = 0; x < 192; ++x) {
      // Image and mask for the same pixel sit 192 columns apart on the sheet.
      const uint32_t image = sheet.at(x, y), mask = sheet.at(192 + x, y);
      ASSERT_TRUE(mask == kBlack || mask == kWhite) << "mask at " << x << "," << y;
      if (mask == kWhite) {
        ASSERT_EQ(image, kBlack) << "image outside the silhouette at " << x << "," << y;
      }
      // The comma runs both counts for each silhouette pixel: its size, and how many of its pixels
      // are black.
      if (mask == kBlack) ++inside, black_details += image == kBlack;
    }
  // A fighter, not a speck or a slab, with its black eye, mouth and outline.
  EXPECT_GT(inside, 192 * 303 / 4);
  EXPECT_LT(inside, 192 * 303 * 3 / 4);
  EXPECT_GT(black_details, 100);
}

TEST(Pictures, FighterLandsOnAnySceneWithoutAFringe) {
  const Image scene = Scene();
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "player 2" : "player 1");
    // A negative width, painted from x 640, is expected to land on columns 448 to 639 flipped left
    // to right.
    const Image out = mirrored ? PaintFighter(scene, 640, -192) : PaintFighter(scene, 100, 192);
    for (int y = 0; y < Surface::kHeight; ++y)
      for (int x = 0; x < Surface::kWidth; ++x) {
        const int left = mirrored ? 448 : 100;
        const int sy = y - 100;
        // Mirrored, x 448 maps to sheet column 191 and x 639 to column 0; unmirrored, x 100 maps
        // to column 0.
        const int sx = mirrored ? 639 - x : x - left;
        const bool on_sprite = x >= left && x < left + 192 && sy >= 0 && sy < 303;
        // Where the mask is white or the pixel is off the sprite the scene must show through
        // untouched; inside, the fighter's own pixel exactly, with no blend at the edge.
        const uint32_t expected =
            !on_sprite || P().DAXO_L.at(192 + sx, sy) == kWhite ? scene.at(x, y) : P().DAXO_L.at(sx, sy);
        ASSERT_EQ(out.at(x, y), expected) << "at " << x << "," << y;
      }
  }
}

// The title mask may hold greys, so only pure white counts as outside the lettering and only pure
// black counts as ink.
TEST(Pictures, TitleImageIsBlackWhereverItsMaskIsWhite) {
  int ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint32_t m = P().TIT_M.at(x, y);
      const uint32_t grey = m & 0xFF;
      ASSERT_EQ(m, Rgb(grey, grey, grey)) << "mask not grey at " << x << "," << y;
      if (m == kWhite) {
        ASSERT_EQ(P().TIT.at(x, y), kBlack) << "at " << x << "," << y;
      }
      ink += m == kBlack;
    }
  // Pure black must cover over a fifth of the 30000 pixels, 6000.
  EXPECT_GT(ink, 300 * 100 / 5);
  // Over the stage, nothing outside the lettering's mask changes.
  Surface s(P().background);
  // With no extent or source rect the test expects the picture painted at its own 300 by 100 size
  // at (200, 100).
  s.PaintPicture({&P().TIT_M, 200, 100, {}, {}, SRCAND});
  s.PaintPicture({&P().TIT, 200, 100, {}, {}, SRCINVERT});
  for (int y = 0; y < Surface::kHeight; ++y)
    for (int x = 0; x < Surface::kWidth; ++x) {
      // Grey mask pixels are allowed to change the background, so only pixels under a pure-white
      // mask, and everything outside the box, are required to stay.
      const bool under = x >= 200 && x < 500 && y >= 100 && y < 200 && P().TIT_M.at(x - 200, y - 100) != kWhite;
      if (!under) {
        ASSERT_EQ(s.image().at(x, y), P().background.at(x, y)) << x << "," << y;
      }
    }
}

// The box that holds every pixel of `image` other than `paper`.
struct Extent4 {
  // The corners start inverted, so the first ink pixel sets all four; an image with no ink comes
  // back with x1 and y1 still -1.
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Extent4 InkBox(const Image& image, uint32_t paper) {
  Extent4 e;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y) != paper) {
        // The comma operator widens all four edges in one statement.
        e.x0 = std::min(e.x0, x), e.y0 = std::min(e.y0, y), e.x1 = std::max(e.x1, x), e.y1 = std::max(e.y1, y);
      }
  return e;
}

TEST(Pictures, LetteringSitsWhereThePicturesPlaceIt) {
  const struct {
    const Image Pictures::*image;
    const char* name;
    uint32_t paper;
    Extent4 expected;
  } cases[] = {
      {&Pictures::TIT, "TIT", kBlack, {27, 10, 272, 87}}, {&Pictures::WIN1, "WIN1", kWhite, {4, 1, 163, 86}},
      {&Pictures::WIN2, "WIN2", kWhite, {4, 1, 163, 86}}, {&Pictures::DRAW, "DRAW", kWhite, {16, 7, 188, 83}},
      {&Pictures::SIKA, "SIKA", kWhite, {1, 1, 197, 88}},
  };
  for (const auto& c : cases) {
    const Extent4 e = InkBox(P().*c.image, c.paper);
    // Each edge may sit up to 3 pixels from where the lettering is expected.
    EXPECT_NEAR(e.x0, c.expected.x0, 3) << c.name;
    EXPECT_NEAR(e.y0, c.expected.y0, 3) << c.name;
    EXPECT_NEAR(e.x1, c.expected.x1, 3) << c.name;
    EXPECT_NEAR(e.y1, c.expected.y1, 3) << c.name;
  }
}

TEST(Pictures, BannersAreBlackStrokesOnWhiteAndDarkenOnlyUnderTheStrokes) {
  const Image scene = Scene();
  for (const auto& [image, name] : {std::pair{&P().WIN1, "WIN1"}, std::pair{&P().WIN2, "WIN2"},
                                    std::pair{&P().DRAW, "DRAW"}, std::pair{&P().SIKA, "SIKA"}}) {
    SCOPED_TRACE(name);
    int ink = 0;
    for (uint32_t p : image->pixels) {
      // Only pure black or white, so AND either blackens a pixel or leaves it exactly as it was.
      ASSERT_TRUE(p == kWhite || p == kBlack) << std::hex << p;
      ink += p == kBlack;
    }
    // Ink between a tenth and a half of the 20000 pixels: 2000 to 10000.
    EXPECT_GT(ink, 200 * 100 / 10) << "thick strokes";
    EXPECT_LT(ink, 200 * 100 / 2);
    // As the result sequence paints it: doubled, at x 120.
    Surface s(scene);
    // An extent of 400 by 200 doubles the 200 by 100 banner; scene pixel (121, 51) reads banner
    // pixel (0, 0).
    s.PaintPicture({image, 120, 50, Extent{400, 200}, {}, SRCAND});
    for (int y = 0; y < Surface::kHeight; ++y)
      for (int x = 0; x < Surface::kWidth; ++x) {
        const bool stroke =
            x >= 120 && x < 520 && y >= 50 && y < 250 && image->at((x - 120) / 2, (y - 50) / 2) == kBlack;
        ASSERT_EQ(s.image().at(x, y), stroke ? kBlack : scene.at(x, y)) << x << "," << y;
      }
  }
  // WIN1 and WIN2 share an ink box above, so this keeps them from being the same picture.
  EXPECT_NE(P().WIN1, P().WIN2);
}

TEST(Pictures, RedMissileIsTheBlueOneMirroredAndRecoloured) {
  const Image &mis = P().MIS, &mis2 = P().MIS2;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      // Column x of MIS2 is built from column 49 - x of MIS, the mirror image across the 50-pixel
      // width.
      const uint32_t p = mis.at(49 - x, y);
      const uint32_t r = (p >> 16) & 0xFF, b = p & 0xFF;
      // In Rgb's argument order, MIS2 takes its first channel from MIS's blue and its other two
      // from MIS's red.
      ASSERT_EQ(mis2.at(x, y), Rgb(b, r, r)) << x << "," << y;
    }
  // Blue: the glow is blue-dominant and the night behind it nearly black.
  std::set<uint32_t> colours(mis.pixels.begin(), mis.pixels.end());
  // Between 8 and 24 distinct colours in the blue missile.
  EXPECT_GE(colours.size(), 8u);
  EXPECT_LE(colours.size(), 24u);
  // Blue is never below red in any pixel of MIS.
  for (uint32_t p : mis.pixels) EXPECT_GE(p & 0xFF, (p >> 16) & 0xFF) << std::hex << p;
  // Sampled near the bottom middle of the 30-row picture.
  EXPECT_LT(mis.at(25, 28) & 0xFF, 0x20u) << "the lower third is dark";
}

TEST(Pictures, ExplosionTintsOverWhiteAndVanishesOverBlack) {
  const Image& baku = P().baku;
  // White corners leave the scene untouched under SRCAND, so the square edge of the picture never
  // shows.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 0}, std::pair{0, 99}, std::pair{99, 99}})
    EXPECT_EQ(baku.at(x, y), kWhite) << "corner " << x << "," << y;
  int fire = 0;
  for (uint32_t p : baku.pixels) fire += p != kWhite;
  EXPECT_GT(fire, 100 * 100 / 2) << "the ball fills the picture";
  // The rim reaches the edges: some fire in the outermost rows and columns.
  EXPECT_LE(InkBox(baku, kWhite).x0, 2);
  EXPECT_GE(InkBox(baku, kWhite).x1, 97);
  EXPECT_LE(InkBox(baku, kWhite).y0, 2);
  EXPECT_GE(InkBox(baku, kWhite).y1, 97);

  // These two images fill the whole surface with one colour.
  Image white(Surface::kWidth, Surface::kHeight, kWhite), black(Surface::kWidth, Surface::kHeight, kBlack);
  Surface on_white(white), on_black(black);
  on_white.PaintPicture({&baku, 300, 200, {}, {}, SRCAND});
  on_black.PaintPicture({&baku, 300, 200, {}, {}, SRCAND});
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(on_white.image().at(300 + x, 200 + y), baku.at(x, y));
  // AND over black stays black everywhere, so the whole frame is unchanged.
  EXPECT_EQ(on_black.image(), black);
}

TEST(Pictures, LifeBlocksGiveSolidBarsOfExactColour) {
  const Image& life = P().LIFE;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(life.at(x, y), x < 2 ? 0xF20909u : 0xF1F95Bu) << x << "," << y;
  // Full width and an odd length of 37 both stretch the two-pixel source; every painted pixel must
  // still be the exact colour.
  for (const float length : {640.0f, 37.0f})
    for (const auto& [source_x, colour] : {std::pair{2.0f, 0xF1F95Bu}, std::pair{0.0f, 0xF20909u}}) {
      Surface s(P().background);
      s.PaintPicture({&life, 0, 5, Extent{length, 10}, SourceRect{source_x, 0, 2, 2}, SRCCOPY});
      for (int y = 5; y < 15; ++y)
        for (int x = 0; x < static_cast<int>(length); ++x) ASSERT_EQ(s.image().at(x, y), colour) << length;
    }
}

TEST(Pictures, WalkStripHoldsTwentySixChangingFramesInSixteenColours) {
  const Image& strip = P().DAXO_A;
  // Frames are 160 wide, so frame 25 ends at x 4160, which must lie within the strip.
  ASSERT_GE(strip.width, 160 * 25 + 160) << "frame 25 must lie wholly inside the strip";
  auto frame = [&](int k) {
    Image f(160, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) f.at(x, y) = strip.at(160 * k + x, y);
    return f;
  };
  // Each pair of neighbouring frames must differ, so no frame repeats the one before.
  for (int k = 0; k < 25; ++k) EXPECT_NE(frame(k), frame(k + 1)) << "frames " << k << " and " << k + 1;
  const std::set<uint32_t> colours(strip.pixels.begin(), strip.pixels.end());
  EXPECT_LE(colours.size(), 16u);
  EXPECT_TRUE(colours.count(kBlack)) << "the darkest shadows (eyes, mouth) are black";
  // The fighter comes close: from a speck on the field to a face over the whole picture.
  auto changed = [&](int k) {
    const Image a = frame(0), b = frame(k);
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  };
  // From frame 0 to frame 1 fewer than 384 of 19200 pixels change; by frame 25 more than 14400 do.
  EXPECT_LT(changed(1), 160 * 120 / 50);
  EXPECT_GT(changed(25), 160 * 120 * 3 / 4);
}

TEST(Pictures, BuiltInPicturesAreTheCommittedFiles) {
  // Decoding each committed file and comparing whole images catches any difference between it and
  // the built-in picture.
  for (const Pictures::Entry& e : Pictures::Table())
    EXPECT_EQ(P().*e.image, ReadPngFile((kPictureDir / (std::string(e.name) + ".png")).string())) << e.name;
}

TEST(Pictures, CommittedFilesAreWhatTheGeneratorMakes) {
  const std::vector<art::Named> all = art::MakeAllPictures();
  // Equal counts mean the generator makes exactly one picture for each table entry.
  ASSERT_EQ(all.size(), Pictures::Table().size());
  for (const art::Named& n : all)
    EXPECT_EQ(n.image, ReadPngFile((kPictureDir / (n.name + ".png")).string()))
        << n.name << ": run `cmake --build <dir> --target pictures` and commit the result";
  // The contact sheet made from the generator's pictures must equal the committed
  // docs/pictures.png.
  EXPECT_EQ(art::MakeContactSheet(all), ReadPngFile((fs::path(DAXO_SOURCE_DIR) / "docs" / "pictures.png").string()))
      << "docs/pictures.png is out of date";
}

}  // namespace
}  // namespace daxo
