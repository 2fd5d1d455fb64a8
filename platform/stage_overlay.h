#pragma once
// What is drawn over the stage besides the game's own picture: the menu and the
// status lines. It is a layer of its own that the platform lays over the stage as it
// shows it, at the size it shows it, so that text stays sharp on a large screen and
// the game's surface never holds it. While nothing is shown the screen is the game's
// picture, pixel for pixel.
#include <cstdint>

namespace daxo {

class StageOverlay {
 public:
  virtual ~StageOverlay() = default;
  // False while there is nothing to draw.
  virtual bool Shown() const = 0;
  // True when it would paint differently from its last Paint.
  virtual bool Changed() const = 0;
  // Paints itself for a stage shown `width` x `height` pixels into `pixels`, which hold
  // premultiplied ARGB (alpha in the top byte), `stride` pixels a row, all clear.
  virtual void Paint(uint32_t* pixels, int width, int height, int stride) = 0;
};

}  // namespace daxo
