#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace daxo {

// A picture held in memory: one 32-bit word per pixel, 0xAARRGGBB. Game pictures
// keep AA = 0 so the raster operations can work on whole words; only the window
// icon uses AA (0xFF opaque, 0 transparent).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

}  // namespace daxo
