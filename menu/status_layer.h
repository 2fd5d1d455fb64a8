#pragma once
// The status lines on the stage: a few words (who plays whom, online play's state)
// along the top, between the fighters, and the sitting's score under the title's name.
#include <string>
#include <utility>
#include <vector>

#include "menu/overlay.h"
#include "platform/stage_overlay.h"

namespace daxo::menu {

class StatusLayer : public StageOverlay {
 public:
  // What to show from the next paint on; nothing: the game's own picture.
  void Show(const std::vector<std::string>& lines, const std::string& score);

  bool Shown() const override { return !lines_.empty() || !score_.empty(); }
  bool Changed() const override { return changed_; }
  void Paint(uint32_t* pixels, int width, int height, int stride) override;

 private:
  std::vector<std::string> lines_;
  std::string score_;
  bool changed_ = false;
  Overlay overlay_;  // kept from paint to paint at the size last shown
  std::vector<std::pair<int, int>> bands_;  // its rows [first, end) drawn on at the last paint
};

}  // namespace daxo::menu
