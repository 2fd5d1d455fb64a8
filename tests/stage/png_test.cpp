// PNG files: what is written reads back exactly, and a file that is not one the game
// writes, or is damaged, is refused with an exception and never read out of bounds.
#include "stage/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace daxo {
namespace {

// Every byte of every channel differs from its neighbours', with alpha in the top byte.
Image Busy(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.at(x, y) = static_cast<uint32_t>((x * 37 + y * 101) & 0xFF) << 24 |
                       Rgb((x * 7 + y * 3) & 0xFF, (x * 13 ^ y * 5) & 0xFF, (x + y * 11) & 0xFF);
  return image;
}

Image WithoutAlpha(Image image) {
  for (uint32_t& p : image.pixels) p &= 0xFFFFFF;
  return image;
}

void ExpectRefused(const std::vector<uint8_t>& bytes, const char* what) {
  EXPECT_THROW(DecodePng(bytes.data(), bytes.size()), std::runtime_error) << what;
}

TEST(Png, WhatIsWrittenReadsBackTheSame) {
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {640, 480}, {4324, 7}}) {
    const Image image = Busy(w, h);
    const std::vector<uint8_t> rgba = EncodePng(image, true), rgb = EncodePng(image, false);
    EXPECT_EQ(DecodePng(rgba.data(), rgba.size()), image) << w << "x" << h;
    // Without alpha the top byte reads back 0, as the game's pictures keep it.
    EXPECT_EQ(DecodePng(rgb.data(), rgb.size()), WithoutAlpha(image)) << w << "x" << h;
  }
}

TEST(Png, GreyReadsBackAsEqualRedGreenAndBlue) {
  std::vector<uint8_t> values(37 * 5);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i * 97);
  const std::vector<uint8_t> grey = EncodeGreyPng(37, 5, values);
  const Image read = DecodePng(grey.data(), grey.size());
  ASSERT_EQ(read.width, 37);
  ASSERT_EQ(read.height, 5);
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(read.pixels[i], Rgb(values[i], values[i], values[i])) << i;
  EXPECT_LT(grey.size(), EncodePng(read, false).size());
  EXPECT_THROW(EncodeGreyPng(37, 6, values), std::runtime_error);
  EXPECT_THROW(EncodeGreyPng(0, 0, {}), std::runtime_error);
}

TEST(Png, TheSameImageAlwaysGivesTheSameBytes) {
  const Image image = Busy(50, 30);
  EXPECT_EQ(EncodePng(image, true), EncodePng(image, true));
  EXPECT_EQ(EncodePng(image, false), EncodePng(Busy(50, 30), false));
}

TEST(Png, NoEmptyOversizedOrMisshapenImageIsWritten) {
  EXPECT_THROW(EncodePng(Image(), false), std::runtime_error);
  EXPECT_THROW(EncodePng(Image(16385, 1), false), std::runtime_error);
  Image short_of_pixels(4, 4);
  short_of_pixels.pixels.pop_back();
  EXPECT_THROW(EncodePng(short_of_pixels, true), std::runtime_error);
}

TEST(Png, OnlyEightBitRgbRgbaOrGreyNotInterlacedIsRead) {
  // Black RGBA: its data is long enough, and all zeros, to read as most other kinds,
  // so only the header check can refuse them.
  const std::vector<uint8_t> good = EncodePng(Image(8, 8), true);
  // Offsets in the header chunk, which follows the 8-byte signature.
  constexpr size_t kWidth = 16, kHeight = 20, kDepth = 24, kColorType = 25, kInterlace = 28;
  auto with = [&](int depth, int color_type, int interlace) {
    std::vector<uint8_t> bytes = good;
    bytes[kDepth] = static_cast<uint8_t>(depth);
    bytes[kColorType] = static_cast<uint8_t>(color_type);
    bytes[kInterlace] = static_cast<uint8_t>(interlace);
    return bytes;
  };
  const std::vector<uint8_t> as_rgb = with(8, 2, 0);
  EXPECT_EQ(DecodePng(as_rgb.data(), as_rgb.size()), Image(8, 8));
  const std::vector<uint8_t> as_grey = with(8, 0, 0);
  EXPECT_EQ(DecodePng(as_grey.data(), as_grey.size()), Image(8, 8));
  ExpectRefused(with(8, 4, 0), "grey with alpha");
  ExpectRefused(with(4, 0, 0), "4-bit grey");
  ExpectRefused(with(16, 0, 0), "16-bit grey");
  ExpectRefused(with(16, 6, 0), "16-bit RGBA");
  ExpectRefused(with(8, 3, 0), "palette");
  ExpectRefused(with(8, 2, 1), "interlaced");

  std::vector<uint8_t> bytes = good;
  bytes[0] = 0x88;
  ExpectRefused(bytes, "signature");
  bytes = good;
  bytes[12] = 'i';
  ExpectRefused(bytes, "header chunk's name");
  for (const size_t side : {kWidth, kHeight}) {
    bytes = good;
    bytes[side] = bytes[side + 1] = bytes[side + 2] = bytes[side + 3] = 0;
    ExpectRefused(bytes, "no pixels");
    bytes[side + 2] = 0x40, bytes[side + 3] = 0x01;  // 16385
    ExpectRefused(bytes, "too large");
  }
}

TEST(Png, DamagedFilesAreRefusedOrReadWithinTheirSize) {
  const Image image = Busy(9, 5);
  for (const bool alpha : {false, true}) {
    const std::vector<uint8_t> good = EncodePng(image, alpha);
    for (size_t n = 0; n < good.size(); ++n) {
      const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
      ExpectRefused(cut, "cut short");
    }
    // An empty data chunk is allowed but never written; refused, as the reader
    // would copy from nowhere on one.
    std::vector<uint8_t> empty_chunk = good;
    const uint8_t chunk[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    empty_chunk.insert(empty_chunk.begin() + 8 + 25, chunk, chunk + 12);
    ExpectRefused(empty_chunk, "empty data chunk");
    // A flipped byte may still leave a readable file (checksums are not checked), but
    // then of the size its header says.
    for (size_t i = 0; i < good.size(); ++i) {
      std::vector<uint8_t> bytes = good;
      bytes[i] ^= 0xA5;
      try {
        const Image read = DecodePng(bytes.data(), bytes.size());
        EXPECT_EQ(read.pixels.size(), static_cast<size_t>(read.width) * read.height) << "byte " << i;
      } catch (const std::runtime_error&) {
      }
    }
  }
}

}  // namespace
}  // namespace daxo
