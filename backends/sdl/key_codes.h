#pragma once
#include <SDL.h>

#include <cstdint>

namespace daxo {

// The virtual-key code for an SDL key: letters 65-90 whatever Shift or Caps Lock,
// digits 48-57, keypad digits 96-105, F1-F12 112-123, and so on. Keys with no
// code of their own give 255.
int16_t VirtualKeyCode(SDL_Keycode sym);

}  // namespace daxo
