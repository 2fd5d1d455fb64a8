#pragma once
// The window `Form1`: hands its key and close events to the game's handlers.
#include "platform/platform.h"
#include "stage/surface.h"

namespace daxo {

struct Game;

class Form1Events : public WindowEvents {
 public:
  explicit Form1Events(Game& g) : g_(g) {}
  void KeyDown(int16_t key_code, int16_t shift) override;
  void KeyUp(int16_t key_code, int16_t shift) override;
  void CloseRequested() override;

 private:
  Game& g_;
};

}  // namespace daxo
