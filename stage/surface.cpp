#include "stage/surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

// The row loops below are plain C++ that the compiler vectorizes. Where the build
// targets baseline x86-64 (16-byte vectors) and the C library can pick a function
// version at load time, they are also built for wider vectors: the paints run near
// memory speed only with them.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__) && !defined(__AVX2__) && \
    (!defined(__clang__) || __clang_major__ >= 14)
#define DAXO_WIDE_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define DAXO_WIDE_VECTORS
#endif
// Everything a wide-vector build calls must be compiled into it.
#if defined(__GNUC__)
#define DAXO_INLINE inline __attribute__((always_inline))
#else
#define DAXO_INLINE inline
#endif

namespace daxo {
namespace {

// Positions and lengths are taken as at most 2^30 pixels either way: far beyond the
// surface, and small enough that every product below fits in 64 bits.
constexpr double kFar = 1 << 30;

int64_t Bounded(double v) { return static_cast<int64_t>(std::isnan(v) ? 0.0 : std::clamp(v, -kFar, kFar)); }
// Fractional positions go down to the pixel they fall in; lengths go to the nearest pixel.
int64_t ToPixel(float v) { return Bounded(std::floor(static_cast<double>(v))); }
int64_t ToLength(float v) { return Bounded(std::round(static_cast<double>(v))); }

// One axis of a paint. Destination index d takes source index src + j * src_size / span
// (nearest pixel, rounded down), where j counts from the index that receives the
// source's first pixel: d - dest for a positive size, dest - 1 - d for a negative one.
struct Axis {
  int first = 0;  // first destination index inside the surface
  int count = 0;  // destination indices inside the surface
  bool mirror = false;  // source indices fall as destination indices rise
  bool unscaled = false;  // one source pixel per destination pixel
  int src = 0, src_size = 0;
  int64_t span = 0;
  int64_t j0 = 0;  // the smallest j inside the surface (the last index when mirrored)
  int start = 0;  // unscaled: the source index for `first`

  int Unscaled(int k) const { return mirror ? start - k : start + k; }
};

Axis MapAxis(int64_t dest, int64_t size, int src, int src_size, int limit) {
  Axis a;
  if (size == 0 || src_size <= 0) return a;
  a.mirror = size < 0;
  a.span = a.mirror ? -size : size;
  // Covered: dest .. dest+size-1, or for a negative size dest+size .. dest-1.
  const int64_t lo = a.mirror ? dest + size : dest;
  const int64_t begin = std::max<int64_t>(lo, 0);
  const int64_t end = std::min<int64_t>(lo + a.span, limit);
  if (begin >= end) return a;
  a.first = static_cast<int>(begin);
  a.count = static_cast<int>(end - begin);
  a.src = src;
  a.src_size = src_size;
  a.unscaled = a.span == src_size;
  a.j0 = a.mirror ? dest - end : begin - lo;
  a.start = static_cast<int>(src + (a.mirror ? a.j0 + a.count - 1 : a.j0));
  return a;
}

// The source index of every destination index in the span, in destination order.
void FillTable(const Axis& a, int* table) {
  // Stepping j by one moves the source by src_size / span: keep quotient and remainder.
  int64_t q = a.j0 * a.src_size / a.span, rem = a.j0 * a.src_size % a.span;
  const int64_t step_q = a.src_size / a.span, step_r = a.src_size % a.span;
  for (int k = 0; k < a.count; ++k) {
    table[a.mirror ? a.count - 1 - k : k] = a.src + static_cast<int>(q);
    q += step_q;
    rem += step_r;
    if (rem >= a.span) {
      rem -= a.span;
      ++q;
    }
  }
}

// An enlarged row is a sequence of runs, each one source pixel repeated.
struct Run {
  int src;
  int len;
};

// The runs of an enlarging axis in destination order; returns how many. Source pixel
// i covers j from ceil(i * span / src_size) up to the next one's start.
int FillRuns(const Axis& a, Run* runs) {
  const int64_t j_end = a.j0 + a.count;
  const int64_t i_first = a.j0 * a.src_size / a.span;
  const int64_t i_last = (j_end - 1) * a.src_size / a.span;
  const int n = static_cast<int>(i_last - i_first + 1);
  // ceil(i * span / src_size) as quotient and remainder, advanced per source pixel.
  int64_t q = i_first * a.span / a.src_size, rem = i_first * a.span % a.src_size;
  const int64_t step_q = a.span / a.src_size, step_r = a.span % a.src_size;
  int64_t begin = std::max(q + (rem > 0), a.j0);
  for (int k = 0; k < n; ++k) {
    q += step_q;
    rem += step_r;
    if (rem >= a.src_size) {
      rem -= a.src_size;
      ++q;
    }
    const int64_t next = std::min(q + (rem > 0), j_end);
    runs[a.mirror ? n - 1 - k : k] = Run{a.src + static_cast<int>(i_first + k), static_cast<int>(next - begin)};
    begin = next;
  }
  return n;
}

// Everything a paint needs per row, worked out once per paint.
struct Plan {
  Axis cols, rows;
  bool enlarged = false;  // scaled columns that skip no source pixel: runs, else a gather
  int run_count = 0;
  int block = 0;  // whole-factor enlargement: the length of every run but the end ones
  Run runs[Surface::kWidth];
  int col_table[Surface::kWidth];
  int row_table[Surface::kHeight];

  int SourceRow(int r) const { return rows.unscaled ? rows.Unscaled(r) : row_table[r]; }
};

struct Copy {
  static uint32_t Apply(uint32_t, uint32_t s) { return s; }
};
struct And {
  static uint32_t Apply(uint32_t d, uint32_t s) { return d & s; }
};
struct Xor {
  static uint32_t Apply(uint32_t d, uint32_t s) { return d ^ s; }
};

// The inner loops are straight, branch-free and on contiguous words, so the compiler
// turns them into vector code; a mirrored row walks its source backwards.
template <typename Op>
DAXO_INLINE void CombineRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  if constexpr (std::is_same_v<Op, Copy>) {
    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
  } else {
    for (int c = 0; c < n; ++c) d[c] = Op::Apply(d[c], s[c]);
  }
}

// `s` is the source pixel for d[0]; each later destination pixel takes the one before.
template <typename Op>
DAXO_INLINE void CombineRowBackward(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  for (int c = 0; c < n; ++c) d[c] = Op::Apply(d[c], s[-c]);
}

// Whole-factor enlargement: m source pixels, walked in direction Dir, each K times.
template <int K, int Dir>
DAXO_INLINE void ExpandBlocks(uint32_t* __restrict o, const uint32_t* __restrict s, int m) {
  for (int i = 0; i < m; ++i) {
    const uint32_t v = s[Dir * i];
    for (int k = 0; k < K; ++k) o[i * K + k] = v;
  }
}

// One source row (`s` = its column 0) mapped onto the paint's columns, into `o`.
DAXO_INLINE void ExpandRow(uint32_t* __restrict o, const uint32_t* __restrict s, const Plan& p) {
  if (!p.enlarged) {
    for (int k = 0; k < p.cols.count; ++k) o[k] = s[p.col_table[k]];
    return;
  }
  const Run* run = p.runs;
  const Run* const last = p.runs + p.run_count - 1;
  auto fill = [&](const Run& r) {
    std::fill_n(o, r.len, s[r.src]);
    o += r.len;
  };
  fill(*run++);
  if (run < last && (p.block == 2 || p.block == 4)) {
    const int m = static_cast<int>(last - run);
    const uint32_t* from = s + run->src;
    if (p.block == 2) p.cols.mirror ? ExpandBlocks<2, -1>(o, from, m) : ExpandBlocks<2, 1>(o, from, m);
    if (p.block == 4) p.cols.mirror ? ExpandBlocks<4, -1>(o, from, m) : ExpandBlocks<4, 1>(o, from, m);
    o += m * p.block;
    run = last;
  }
  for (; run <= last; ++run) fill(*run);
}

template <typename Op>
DAXO_INLINE void Blend(uint32_t* dst, const Image& src, const Plan& p) {
  const int n = p.cols.count;
  dst += static_cast<size_t>(p.rows.first) * Surface::kWidth + p.cols.first;
  if (p.cols.unscaled) {
    for (int r = 0; r < p.rows.count; ++r, dst += Surface::kWidth) {
      const uint32_t* s = &src.pixels[static_cast<size_t>(p.SourceRow(r)) * src.width + p.cols.start];
      if (p.cols.mirror) {
        CombineRowBackward<Op>(dst, s, n);
      } else {
        CombineRow<Op>(dst, s, n);
      }
    }
    return;
  }
  // Scaled: a copy builds each row in place (measured faster than copying a repeated
  // row from the one above); the other operations build each source row once and
  // combine it with every row that repeats it.
  uint32_t line[Surface::kWidth];
  int line_row = -1;
  for (int r = 0; r < p.rows.count; ++r, dst += Surface::kWidth) {
    const int sr = p.SourceRow(r);
    const uint32_t* s = &src.pixels[static_cast<size_t>(sr) * src.width];
    if constexpr (std::is_same_v<Op, Copy>) {
      ExpandRow(dst, s, p);
    } else {
      if (sr != line_row) ExpandRow(line, s, p);
      line_row = sr;
      CombineRow<Op>(dst, line, n);
    }
  }
}

// One switch on the operation per paint; each case is a loop of its own.
DAXO_WIDE_VECTORS void Render(uint32_t* dst, const Image& src, const Plan& p, RasterOp op) {
  switch (op) {
    case SRCCOPY: Blend<Copy>(dst, src, p); break;
    case SRCAND: Blend<And>(dst, src, p); break;
    case SRCINVERT: Blend<Xor>(dst, src, p); break;
  }
}

}  // namespace

Surface::Surface(const Image& background) : background_(&background), image_(background) {
  if (background.width != kWidth || background.height != kHeight)
    throw std::invalid_argument("the stage background must be 640 x 480");
}

void Surface::Restore(const Image& image) {
  if (image.width != kWidth || image.height != kHeight) throw std::invalid_argument("restore: not a 640 x 480 image");
  image_.pixels = image.pixels;
  std::fill(std::begin(dirty_), std::end(dirty_), kAllBands);
  changed_ = true;
  ++version_;
}

void Surface::ResetBackground() {
  if (held_) return;
  uint32_t* const to = image_.pixels.data();
  const uint32_t* const from = background_->pixels.data();
  auto copy = [&](size_t at, size_t words) { std::memcpy(to + at, from + at, words * sizeof(uint32_t)); };
  for (int y = 0; y < kHeight;) {
    uint32_t bands = dirty_[y];
    if (bands == kAllBands) {  // whole rows: one copy for all that follow each other
      int end = y + 1;
      while (end < kHeight && dirty_[end] == kAllBands) ++end;
      copy(static_cast<size_t>(y) * kWidth, static_cast<size_t>(end - y) * kWidth);
      y = end;
      continue;
    }
    while (bands != 0) {  // each run of neighbouring bands
      const int first = std::countr_zero(bands);
      const int count = std::countr_one(bands >> first);
      copy(static_cast<size_t>(y) * kWidth + first * kBand, static_cast<size_t>(count) * kBand);
      bands &= ~(((uint32_t{1} << count) - 1) << first);
    }
    ++y;
  }
  std::fill(std::begin(dirty_), std::end(dirty_), 0);
  changed_ = true;
  ++version_;
}

void Surface::PaintPicture(const Paint& request) {
  if (held_) return;
  if (request.picture == nullptr) throw std::invalid_argument("paint: no picture");
  if (request.op != SRCCOPY && request.op != SRCAND && request.op != SRCINVERT)
    throw std::invalid_argument("paint: unknown raster operation");
  const Image& pic = *request.picture;
  const SourceRect src =
      request.source.value_or(SourceRect{0, 0, static_cast<float>(pic.width), static_cast<float>(pic.height)});
  const int64_t sx = ToPixel(src.x), sy = ToPixel(src.y);
  const int64_t sw = ToLength(src.width), sh = ToLength(src.height);
  if (sx < 0 || sy < 0 || sw < 0 || sh < 0 || sx + sw > pic.width || sy + sh > pic.height)
    throw std::invalid_argument("paint: source rectangle outside the picture");
  changed_ = true;
  ++version_;

  int64_t w = sw, h = sh;
  if (request.size) {
    w = ToLength(request.size->width);
    h = ToLength(request.size->height);
  }
  Plan plan;
  plan.cols = MapAxis(ToPixel(request.x), w, static_cast<int>(sx), static_cast<int>(sw), kWidth);
  plan.rows = MapAxis(ToPixel(request.y), h, static_cast<int>(sy), static_cast<int>(sh), kHeight);
  if (plan.cols.count == 0 || plan.rows.count == 0) return;
  if (!plan.rows.unscaled) FillTable(plan.rows, plan.row_table);
  if (!plan.cols.unscaled) {
    plan.enlarged = plan.cols.span > plan.cols.src_size;
    if (plan.enlarged) {
      plan.run_count = FillRuns(plan.cols, plan.runs);
      if (plan.cols.span % plan.cols.src_size == 0) plan.block = static_cast<int>(plan.cols.span / plan.cols.src_size);
    } else {
      FillTable(plan.cols, plan.col_table);
    }
  }

  const int last_band = (plan.cols.first + plan.cols.count - 1) / kBand;
  const uint32_t bands = (uint32_t{2} << last_band) - (uint32_t{1} << (plan.cols.first / kBand));
  for (int r = 0; r < plan.rows.count; ++r) dirty_[plan.rows.first + r] |= bands;

  // Painting the surface onto itself reads from a copy, as if from another picture.
  const Image* source = &pic;
  Image own_copy;
  if (source == &image_) {
    own_copy = image_;
    source = &own_copy;
  }
  Render(image_.pixels.data(), *source, plan, request.op);
}

}  // namespace daxo
