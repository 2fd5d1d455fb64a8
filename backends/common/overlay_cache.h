#pragma once
// The layer over the stage as a platform keeps it between frames: painted anew only
// when it changed or the stage is shown at another size.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/stage_overlay.h"

namespace daxo {

class OverlayCache {
 public:
  void Set(StageOverlay* overlay) { overlay_ = overlay; }
  // True when the screen must be brought up to date for the layer's sake alone.
  bool Due() const { return overlay_ && (overlay_->Changed() || overlay_->Shown() != on_screen_); }
  // The layer's pixels for a stage shown `w` x `h` (premultiplied ARGB, `w` a row);
  // null when none is shown. `repainted`, when given, is set when they are new.
  const uint32_t* For(int w, int h, bool* repainted = nullptr) {
    if (repainted) *repainted = false;
    if (!overlay_ || !overlay_->Shown() || w <= 0 || h <= 0) return nullptr;
    if (overlay_->Changed() || w != w_ || h != h_ || pixels_.empty()) {
      pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
      w_ = w, h_ = h;
      overlay_->Paint(pixels_.data(), w, h, w);
      FindRuns();
      if (repainted) *repainted = true;
    }
    return pixels_.data();
  }
  // The runs of rows [first, end) with anything drawn on them, as last painted: a
  // layer of a few lines need not be blended over the whole stage at every frame.
  const std::vector<std::pair<int, int>>& runs() const { return runs_; }
  // The screen was brought up to date.
  void Presented() { on_screen_ = overlay_ && overlay_->Shown(); }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  void FindRuns() {
    runs_.clear();
    for (int y = 0; y < h_; ++y) {
      const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(w_);
      bool inked = false;
      for (int x = 0; x < w_ && !inked; ++x) inked = row[x] != 0;
      if (!inked) continue;
      if (!runs_.empty() && runs_.back().second == y) {
        runs_.back().second = y + 1;
      } else {
        runs_.emplace_back(y, y + 1);
      }
    }
  }

  StageOverlay* overlay_ = nullptr;
  std::vector<uint32_t> pixels_;
  int w_ = 0, h_ = 0;
  bool on_screen_ = false;
  std::vector<std::pair<int, int>> runs_;
};

}  // namespace daxo
