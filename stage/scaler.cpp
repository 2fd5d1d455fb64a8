#include "stage/scaler.h"

#include <algorithm>
#include <cstring>

#include "stage/surface.h"

namespace daxo {

StageRect FitStage(int width, int height) {
  constexpr int kW = Surface::kWidth, kH = Surface::kHeight;
  if (width <= 0 || height <= 0) return {0, 0, kW, kH};
  StageRect r;
  if (static_cast<int64_t>(width) * kH >= static_cast<int64_t>(height) * kW) {  // wider than 4:3: bars left and right
    r.h = height;
    r.w = static_cast<int>(static_cast<int64_t>(height) * kW / kH);
  } else {
    r.w = width;
    r.h = static_cast<int>(static_cast<int64_t>(width) * kH / kW);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

int WindowScale(int width, int height) {
  int k = 1;
  while (Surface::kWidth * (k + 1) * 10 <= width * 9 && Surface::kHeight * (k + 1) * 10 <= height * 9) ++k;
  return k;
}

typedef uint32_t Wide __attribute__((vector_size(16)));

// The source index under the centre of destination pixel `i` of `to` pixels.
static int Under(int i, int from, int to) {
  return static_cast<int>((static_cast<int64_t>(2 * i + 1) * from) / (2 * static_cast<int64_t>(to)));
}

void StageScaler::Scale(const uint32_t* stage, uint32_t* dest, int pitch, const StageRect& to) {
  constexpr int kW = Surface::kWidth, kH = Surface::kHeight;
  if (to.w <= 0 || to.h <= 0) return;
  if (columns_width_ != to.w) {
    columns_.resize(static_cast<size_t>(to.w));
    runs_.assign(kW, 0);
    for (int x = 0; x < to.w; ++x) {
      columns_[static_cast<size_t>(x)] = static_cast<uint16_t>(Under(x, kW, to.w));
      ++runs_[columns_[static_cast<size_t>(x)]];
    }
    // Runs of at most four are written four wide while all four lie inside the row.
    wide_ = 0;
    int at = 0;
    if (*std::max_element(runs_.begin(), runs_.end()) <= 4)
      while (wide_ < kW && at + 4 <= to.w) at += runs_[static_cast<size_t>(wide_++)];
    columns_width_ = to.w;
  }
  const bool enlarged = to.w >= kW;  // every stage column shows at least once: runs of repeats
  const uint16_t* columns = columns_.data();
  uint32_t* previous = nullptr;
  int previous_row = -1;
  for (int y = 0; y < to.h; ++y) {
    uint32_t* out = dest + static_cast<ptrdiff_t>(to.y + y) * pitch + to.x;
    const int row = Under(y, kH, to.h);
    if (row == previous_row) {  // an enlarged row repeats: copy the one just made
      std::memcpy(out, previous, static_cast<size_t>(to.w) * sizeof(uint32_t));
    } else {
      const uint32_t* in = stage + static_cast<ptrdiff_t>(row) * kW;
      if (enlarged) {
        uint32_t* o = out;
        int x = 0;
        // Each pixel four times over, the next one starting where its run ends.
        for (; x < wide_; ++x) {
          const Wide four = {in[x], in[x], in[x], in[x]};
          std::memcpy(o, &four, sizeof four);
          o += runs_[static_cast<size_t>(x)];
        }
        for (; x < kW; ++x) {
          const uint32_t pixel = in[x];
          for (uint16_t n = runs_[static_cast<size_t>(x)]; n > 0; --n) *o++ = pixel;
        }
      } else {
        for (int x = 0; x < to.w; ++x) out[x] = in[columns[x]];
      }
      previous_row = row;
    }
    previous = out;
  }
}

}  // namespace daxo
