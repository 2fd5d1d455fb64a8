#pragma once
// Showing the 640 x 480 stage on a larger screen or window: where it goes, and a
// nearest-pixel enlargement for platforms that draw into memory themselves.
#include <cstdint>
#include <vector>

namespace daxo {

struct StageRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const StageRect&) const = default;
};

// The largest rectangle of the stage's 4:3 shape that fits in `width` x `height`,
// centred: the stage itself on a 640 x 480 screen.
StageRect FitStage(int width, int height);

// The whole factor for a window that fits comfortably (with room for its frame and the
// desktop's panels) on a desktop of `width` x `height`: at least 1.
int WindowScale(int width, int height);

// Scales a 640 x 480 image into `to` of `dest`, each screen pixel taking the stage
// pixel under its centre, so a whole factor repeats every pixel exactly.
class StageScaler {
 public:
  // `dest` rows are `pitch` pixels apart; only the rectangle is written.
  void Scale(const uint32_t* stage, uint32_t* dest, int pitch, const StageRect& to);

 private:
  std::vector<uint16_t> columns_;  // the stage column of each screen column, for columns_width_
  std::vector<uint16_t> runs_;  // how many screen columns each stage column takes
  int wide_ = 0;  // the stage columns written four wide
  int columns_width_ = 0;
};

}  // namespace daxo
