// Where the stage goes on a screen, and how it is enlarged there.
#include "stage/scaler.h"

#include <gtest/gtest.h>

#include "stage/surface.h"

namespace daxo {
namespace {

TEST(Scaler, TheStageFillsTheScreenKeepingItsShape) {
  const struct {
    int w, h;
    StageRect fit;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},  // nothing changes
      {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {2560, 1440, {320, 0, 1920, 1440}}, {1280, 1024, {0, 32, 1280, 960}},  // bars above and below
      {1024, 768, {0, 0, 1024, 768}},     {1281, 960, {0, 0, 1280, 960}},  // an odd pixel left over stays on the right
      {320, 240, {0, 0, 320, 240}},  // a small window: smaller
  };
  for (const auto& c : cases) EXPECT_EQ(FitStage(c.w, c.h), c.fit) << c.w << "x" << c.h;
}

TEST(Scaler, AWindowIsTheLargestWholeMultipleThatFitsComfortably) {
  const struct {
    int w, h, k;
  } cases[] = {{1920, 1080, 2}, {1920, 1200, 2}, {2560, 1440, 2},
               {3840, 2160, 4}, {1366, 768, 1},  {1280, 1024, 1},  // 1280x960 would leave no room for the frame
               {800, 600, 1},   {640, 480, 1},   {320, 200, 1}};
  for (const auto& c : cases) EXPECT_EQ(WindowScale(c.w, c.h), c.k) << c.w << "x" << c.h;
}

TEST(Scaler, EachScreenPixelShowsTheStagePixelUnderItsCentre) {
  std::vector<uint32_t> stage(Surface::kWidth * Surface::kHeight);
  for (int y = 0; y < Surface::kHeight; ++y)
    for (int x = 0; x < Surface::kWidth; ++x) stage[y * Surface::kWidth + x] = static_cast<uint32_t>(y << 12 | x);
  StageScaler scaler;
  for (const StageRect& to : {StageRect{240, 0, 1440, 1080}, StageRect{0, 0, 1280, 960}, StageRect{0, 0, 640, 480},
                              StageRect{3, 2, 320, 240}, StageRect{0, 0, 2600, 1950}}) {
    const int pitch = to.x + to.w + 5;
    std::vector<uint32_t> dest(static_cast<size_t>(pitch) * (to.y + to.h + 3), 0xDEAD);
    scaler.Scale(stage.data(), dest.data(), pitch, to);
    for (int y = 0; y < to.y + to.h + 3; ++y)
      for (int x = 0; x < pitch; ++x) {
        const uint32_t got = dest[static_cast<size_t>(y) * pitch + x];
        const bool inside = x >= to.x && x < to.x + to.w && y >= to.y && y < to.y + to.h;
        if (!inside) {
          ASSERT_EQ(got, 0xDEADu) << "written outside at " << x << "," << y;
          continue;
        }
        // The centre of screen pixel (x, y) lies over this stage pixel.
        const double sx = (x - to.x + 0.5) * Surface::kWidth / to.w, sy = (y - to.y + 0.5) * Surface::kHeight / to.h;
        ASSERT_EQ(got, static_cast<uint32_t>(static_cast<int>(sy) << 12 | static_cast<int>(sx)))
            << x << "," << y << " in " << to.w << "x" << to.h;
      }
  }
}

}  // namespace
}  // namespace daxo
