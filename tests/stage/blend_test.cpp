// A premultiplied layer laid over an opaque picture.
#include "stage/blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace daxo {
namespace {

TEST(Blend, LayerOverPicture) {
  const struct {
    uint32_t layer, below, result;
  } cases[] = {
      {0x00000000, 0x123456, 0x123456},  // clear: the picture stays, pixel for pixel
      {0xFF102030, 0x123456, 0x102030},  // opaque: the layer alone
      {0x80000000, 0xFFFFFF, 0x7F7F7F},  // half black dims to half
      {0x80808080, 0x000000, 0x808080},  // half white over black
      {0x40FF0000, 0x00FF00, 0xFFBF00},  // not premultiplied: clamped, never wrapped
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> picture(6, 0xABCDEF);
    picture[4] = c.below;  // the second row's middle, in a 3-wide picture
    const uint32_t layer[] = {c.layer, 0};  // 1 x 1, in a row of 2
    BlendOver(layer, 2, 1, 1, picture.data() + 4, 3);
    EXPECT_EQ(c.result, picture[4]) << std::hex << c.layer << " over " << c.below;
    for (size_t i = 0; i < picture.size(); ++i) {
      if (i != 4) {
        EXPECT_EQ(0xABCDEFu, picture[i]) << "outside the layer, pixel " << i;
      }
    }
  }
  EXPECT_EQ(0x80FF0000u, Unpremultiplied(0x80800000));
  EXPECT_EQ(0u, Unpremultiplied(0x00123456));
  EXPECT_EQ(0xFF123456u, Unpremultiplied(0xFF123456));
}

}  // namespace
}  // namespace daxo
