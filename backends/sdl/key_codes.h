#pragma once
#include <SDL.h>

#include <cstdint>

namespace daxo {

// The virtual-key code for a key: letters 65-90 whatever Shift or Caps Lock,
// digits 48-57, keypad digits 96-105, F1-F12 112-123, and so on. The key's symbol
// decides, so letters follow the keyboard layout; where the symbol has no code
// (a digit row that types other characters, the letters of a non-Latin layout)
// the key's place on the keyboard decides. Keys with no code of their own give kNoKey.
int16_t VirtualKeyCode(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN);

}  // namespace daxo
