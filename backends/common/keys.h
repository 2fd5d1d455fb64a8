#pragma once
// The key codes and shift states every platform gives the game's key handlers.
#include <cstdint>

namespace daxo {

// A key with no code of its own: the platform keeps it from the game.
constexpr int16_t kNoKey = 255;
// Key codes the platforms treat themselves.
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyAlt = 18;

// The shift-state argument of the key events: 1 Shift, 2 Ctrl, 4 Alt.
constexpr int16_t ShiftState(bool shift, bool ctrl, bool alt) {
  return static_cast<int16_t>((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0));
}

}  // namespace daxo
