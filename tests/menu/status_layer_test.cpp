// The status lines: nothing shown, nothing painted; a line too wide for the stage
// breaks at its spaces; text without spaces, however long, stays on the overlay.
#include "menu/status_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace daxo::menu {
namespace {

// The first and last rows of `pixels` (`w` x `h`) with any ink.
std::pair<int, int> InkedRows(const std::vector<uint32_t>& pixels, int w, int h) {
  int first = -1, last = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (pixels[static_cast<size_t>(y) * w + x] >> 24) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

TEST(StatusLayer, ShowsWhatItIsGivenAndBreaksLongLines) {
  StatusLayer layer;
  EXPECT_FALSE(layer.Shown());
  layer.Show({"playing online, 40 ms"}, "");
  EXPECT_TRUE(layer.Shown() && layer.Changed());
  std::vector<uint32_t> pixels(640 * 480, 0);
  layer.Paint(pixels.data(), 640, 480, 640);
  EXPECT_FALSE(layer.Changed());
  const auto [first, last] = InkedRows(pixels, 640, 480);
  EXPECT_GE(first, 15);
  EXPECT_LE(last, 50) << "one line along the top";

  layer.Show({"waiting for a player in room abcd-efgh; on another computer: daxo --join abcd-efgh, or open the "
              "page's link"},
             "3 - 2");
  // At 1920 x 1080's stage, in a wider row than the stage.
  const int w = 1440, h = 1080, stride = 1500;
  std::vector<uint32_t> big(static_cast<size_t>(stride) * h, 0);
  layer.Paint(big.data(), w, h, stride);
  const auto [top, bottom] = InkedRows(big, stride, h);
  EXPECT_GT(bottom, 196 * 2.25) << "the score under the title's name";
  for (int y = 0; y < h; ++y)
    for (int x = w; x < stride; ++x) ASSERT_EQ(0u, big[static_cast<size_t>(y) * stride + x]) << "past the stage";
  std::vector<uint32_t> words(static_cast<size_t>(stride) * 150 * 2, 0);
  std::copy(big.begin(), big.begin() + static_cast<long>(words.size()), words.begin());
  EXPECT_GT(InkedRows(words, stride, 300).second, 70 * 2.25) << "the long line broke into more than one";

  // Shorter words after longer ones and a score: nothing of the old ones is left.
  layer.Show({"a draw"}, "");
  std::fill(big.begin(), big.end(), 0u);
  layer.Paint(big.data(), w, h, stride);
  EXPECT_LT(InkedRows(big, stride, h).second, 50 * 2.25);

  layer.Show({std::string(10000, 'W') + "\x01\xff"}, "");
  layer.Paint(pixels.data(), 640, 480, 640);  // clipped at the edges, never past them
}

}  // namespace
}  // namespace daxo::menu
