// SDL keys to the virtual-key codes the key handlers compare.
#include "backends/sdl/key_codes.h"
#include "backends/common/keys.h"

#include <gtest/gtest.h>

namespace daxo {
namespace {

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode place;
  int16_t code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTest, GivesTheVirtualKeyCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyCode(c.sym, c.place), c.code) << c.name;
}

// SDL reports a letter by its lower-case symbol whatever Shift or Caps Lock says,
// so these are the codes the game sees with and without them.
constexpr KeyCase kKeys[] = {
    {"P1Jump", SDLK_q, SDL_SCANCODE_Q, 81},
    {"P1CurveUp", SDLK_a, SDL_SCANCODE_A, 65},
    {"P1CurveDown", SDLK_z, SDL_SCANCODE_Z, 90},
    {"P1Straight", SDLK_s, SDL_SCANCODE_S, 83},
    {"P2Jump", SDLK_o, SDL_SCANCODE_O, 79},
    {"P2Straight", SDLK_j, SDL_SCANCODE_J, 74},
    {"P2CurveUp", SDLK_k, SDL_SCANCODE_K, 75},
    {"P2CurveDown", SDLK_m, SDL_SCANCODE_M, 77},
    {"Digit0", SDLK_0, SDL_SCANCODE_0, 48},
    {"Digit9", SDLK_9, SDL_SCANCODE_9, 57},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {"LeftCtrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {"RightCtrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
    {"LeftAlt", SDLK_LALT, SDL_SCANCODE_LALT, 18},
    {"RightAlt", SDLK_RALT, SDL_SCANCODE_RALT, 18},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, 124},
    {"Keypad0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"Keypad5", SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
    {"Keypad9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
    // A layout that types other characters on the digit row or on the letters
    // still gives the codes of the key's place.
    {"DigitRowSymbol", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
    {"CyrillicLetterOnQ", 0x439, SDL_SCANCODE_Q, 81},
    // The symbol wins over the place: a layout that moves letters moves the codes.
    {"LayoutLetterOnOtherPlace", SDLK_a, SDL_SCANCODE_Q, 65},
    {"VolumeUp", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, kNoKey},
    {"SymbolWithoutCode", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, kNoKey},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace daxo
