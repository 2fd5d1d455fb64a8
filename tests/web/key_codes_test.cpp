// Browser keys, named by their place on the keyboard, as the game's codes.
#include <gtest/gtest.h>

#include "backends/common/keys.h"
#include "backends/web/key_codes.h"

namespace daxo {
namespace {

// Each browser code gives a fixed number: letters and top-row digits their own character, keypad
// digits from 96, F1 through F24 as 112 through 135, and both sides of a modifier, like both Enter
// keys, one shared code.
TEST(WebKeyCodes, TheGamesKeysAndTheCommonOnes) {
  const struct {
    const char* code;
    int16_t key;
  } cases[] = {
      {"KeyQ", 'Q'},       {"KeyA", 'A'},     {"KeyZ", 'Z'},      {"KeyS", 'S'},  // player 1
      {"KeyO", 'O'},       {"KeyJ", 'J'},     {"KeyK", 'K'},      {"KeyM", 'M'},  // player 2
      {"Digit0", '0'},     {"Digit9", '9'},   {"Numpad0", 96},    {"Numpad9", 105},     {"F1", 112},
      {"F12", 123},        {"F24", 135},      {"Escape", 27},     {"Space", 32},        {"Enter", 13},
      {"NumpadEnter", 13}, {"ShiftLeft", 16}, {"ShiftRight", 16}, {"ControlRight", 17}, {"AltLeft", 18},
      {"ArrowLeft", 37},   {"ArrowDown", 40}, {"Quote", 222},     {"OSLeft", 91},
  };
  for (const auto& c : cases) EXPECT_EQ(WebVirtualKey(c.code), c.key) << c.code;
}

// Only exact names count: a lowercase letter, a missing, doubled or out-of-range suffix, trailing
// text or a lowercase name each give kNoKey.
TEST(WebKeyCodes, NamesThatOnlyLookLikeKeysGiveNoCode) {
  for (const char* code : {"", "Key", "Keyq", "KeyQQ", "Digit", "Digit10", "F0", "F25", "F1x", "Numpad10",
                           "NumpadEqual", "Unidentified", "escape", "Fn"}) {
    EXPECT_EQ(WebVirtualKey(code), kNoKey) << code;
  }
}

}  // namespace
}  // namespace daxo
