#include "stage/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace daxo {
namespace {

// One axis of a paint: which destination span is inside the surface and, for each
// destination index in it, which source index it samples.
struct Axis {
  int first = 0;  // first destination index inside the surface
  int count = 0;  // how many destination indices are inside the surface
  bool identity = false;  // source index = src + (d - first) + offset, no scaling, no mirror
};

// Fills `table` (indexed from 0 for destination `first`) and returns the span.
Axis MapAxis(int dest, int size, int src, int src_size, int limit, int* table) {
  Axis a;
  if (size == 0 || src_size <= 0) return a;
  const bool mirror = size < 0;
  const int span = mirror ? -size : size;
  const int lo = mirror ? dest + size : dest;  // leftmost covered index
  const int begin = std::max(lo, 0);
  const int end = std::min(lo + span, limit);
  if (begin >= end) return a;
  a.first = begin;
  a.count = end - begin;
  a.identity = !mirror && span == src_size;
  for (int d = begin; d < end; ++d) {
    // j counts from the destination index that receives the source's first pixel.
    const int64_t j = mirror ? (dest - 1 - d) : (d - lo);
    table[d - begin] = src + static_cast<int>(j * src_size / span);
  }
  return a;
}

struct Copy {
  static uint32_t Apply(uint32_t, uint32_t s) { return s; }
};
struct And {
  static uint32_t Apply(uint32_t d, uint32_t s) { return d & s; }
};
struct Xor {
  static uint32_t Apply(uint32_t d, uint32_t s) { return d ^ s; }
};

template <typename Op>
void Blend(Image& dst, const Image& src, const Axis& cols, const int* col_table, const Axis& rows,
           const int* row_table) {
  const int n = cols.count;
  const uint32_t* prev_src_row = nullptr;
  uint32_t* prev_dst_row = nullptr;
  for (int r = 0; r < rows.count; ++r) {
    const uint32_t* s = &src.pixels[static_cast<size_t>(row_table[r]) * src.width];
    uint32_t* d = &dst.pixels[static_cast<size_t>(rows.first + r) * dst.width + cols.first];
    if constexpr (std::is_same_v<Op, Copy>) {
      // A stretched copy repeats whole rows: copy the row just written.
      if (s == prev_src_row) {
        std::memcpy(d, prev_dst_row, n * sizeof(uint32_t));
        continue;
      }
      prev_src_row = s;
      prev_dst_row = d;
    }
    if (cols.identity) {
      const uint32_t* sp = s + col_table[0];
      if constexpr (std::is_same_v<Op, Copy>) {
        std::memcpy(d, sp, n * sizeof(uint32_t));
      } else {
        for (int c = 0; c < n; ++c) d[c] = Op::Apply(d[c], sp[c]);
      }
    } else {
      for (int c = 0; c < n; ++c) d[c] = Op::Apply(d[c], s[col_table[c]]);
    }
  }
}

// Far beyond the surface either way; keeps the integer conversions defined.
float Bounded(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0e7f, 1.0e7f); }
int ToPixel(float v) { return static_cast<int>(std::floor(Bounded(v))); }
int ToLength(float v) { return static_cast<int>(std::lround(Bounded(v))); }

}  // namespace

Surface::Surface(const Image& background) : background_(&background), image_(background) {
  if (background.width != kWidth || background.height != kHeight)
    throw std::invalid_argument("the stage background must be 640 x 480");
}

void Surface::ResetBackground() {
  std::memcpy(image_.pixels.data(), background_->pixels.data(), image_.pixels.size() * sizeof(uint32_t));
  changed_ = true;
}

void Surface::PaintPicture(const Paint& p) {
  const Image& pic = *p.picture;
  const SourceRect src = p.source.value_or(
      SourceRect{0, 0, static_cast<float>(pic.width), static_cast<float>(pic.height)});
  const int sx = ToPixel(src.x), sy = ToPixel(src.y);
  const int sw = ToLength(src.width), sh = ToLength(src.height);
  if (sx < 0 || sy < 0 || sw < 0 || sh < 0 || sx + sw > pic.width || sy + sh > pic.height)
    throw std::invalid_argument("paint: source rectangle outside the picture");
  const Extent size = p.size.value_or(Extent{static_cast<float>(sw), static_cast<float>(sh)});

  int col_table[kWidth];
  int row_table[kHeight];
  const Axis cols = MapAxis(ToPixel(p.x), ToLength(size.width), sx, sw, kWidth, col_table);
  const Axis rows = MapAxis(ToPixel(p.y), ToLength(size.height), sy, sh, kHeight, row_table);
  changed_ = true;
  if (cols.count == 0 || rows.count == 0) return;
  switch (p.op) {
    case SRCCOPY: Blend<Copy>(image_, pic, cols, col_table, rows, row_table); break;
    case SRCAND: Blend<And>(image_, pic, cols, col_table, rows, row_table); break;
    case SRCINVERT: Blend<Xor>(image_, pic, cols, col_table, rows, row_table); break;
    default: throw std::invalid_argument("paint: unknown raster operation");
  }
}

}  // namespace daxo
