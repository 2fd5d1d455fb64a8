/*
 * Maps SDL key events to the game's virtual-key codes: CodeForSymbol is tried first, and only when
 * it yields kNoKey does CodeForPlace use the physical scancode, which covers letters and the digit
 * row alone.
 */
#include "backends/sdl/key_codes.h"

#include "backends/common/keys.h"

namespace daxo {

namespace {

int16_t CodeForPlace(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<int16_t>('A' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<int16_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return kNoKey;
}

int16_t CodeForSymbol(SDL_Keycode sym) {
  // Symbols are lowercase letters but codes uppercase: SDLK_q gives 81.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int16_t>('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<int16_t>('0' + (sym - SDLK_0));
  // F1 to F12 give 112 to 123, F13 to F24 continue at 124 to 135.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<int16_t>(112 + (sym - SDLK_F1));
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return static_cast<int16_t>(124 + (sym - SDLK_F13));
  // Keypad 1 to 9 give 97 to 105; keypad 0, which SDL numbers after keypad 9, gets 96 in the
  // switch.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<int16_t>(97 + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0: return 96;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    // Both Enter keys give kKeyEnter, and left and right Shift, Ctrl and Alt each share one code.
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    // kNoKey here lets VirtualKeyCode fall back to the key's place.
    default: return kNoKey;
  }
}

}  // namespace

int16_t VirtualKeyCode(SDL_Keycode sym, SDL_Scancode scancode) {
  const int16_t code = CodeForSymbol(sym);
  // A symbol with no code, such as an ampersand typed by the first digit-row key, gets its code
  // from the place: '1'.
  return code != kNoKey ? code : CodeForPlace(scancode);
}

}  // namespace daxo
