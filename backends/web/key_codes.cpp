/*
 * Turns a browser's KeyboardEvent.code into a virtual-key number. Letters and top-row digits give
 * their own uppercase character code, numpad digits and function keys are computed from their
 * number, and the other keys are found by a linear scan of a fixed table; anything else gives
 * kNoKey.
 */
#include "backends/web/key_codes.h"

#include <array>
#include <utility>

#include "backends/common/keys.h"

namespace daxo {
namespace {

// "<prefix><n>" with n in [first, last]: n, or -1.
int NumberAfter(std::string_view code, std::string_view prefix, int first, int last) {
  if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return -1;
  int n = 0;
  for (const char c : code.substr(prefix.size())) {
    // Stops long digit runs from overflowing: "F1000" builds 1000 and fails the range test, and
    // "F10000" is refused once n has passed 100.
    if (c < '0' || c > '9' || n > 100) return -1;
    n = n * 10 + (c - '0');
  }
  return n >= first && n <= last ? n : -1;
}

// Left and right variants share one code, as the legacy OS names share the Meta keys' codes.
constexpr std::array<std::pair<std::string_view, int16_t>, 48> kNamed{{
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"Pause", 19},
    {"CapsLock", 20},
    {"Escape", 27},
    {"Space", 32},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"ArrowLeft", 37},
    {"ArrowUp", 38},
    {"ArrowRight", 39},
    {"ArrowDown", 40},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    {"ContextMenu", 93},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
    {"OSLeft", 91},
    {"OSRight", 92},  // older browsers' names for the Meta keys
}};

}  // namespace

int16_t WebVirtualKey(std::string_view code) {
  // "KeyQ" gives 'Q' (81); a lowercase letter falls through to kNoKey.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  // "Numpad7" gives 103; "NumpadEnter" fails here on its letters and is found in the table
  // instead.
  if (const int n = NumberAfter(code, "Numpad", 0, 9); n >= 0) return static_cast<int16_t>(96 + n);
  // "F5" gives 116, while "F0" and "F25" fall outside 1 to 24.
  if (const int n = NumberAfter(code, "F", 1, 24); n >= 0) return static_cast<int16_t>(111 + n);
  for (const auto& [name, key] : kNamed) {
    if (name == code) return key;
  }
  return kNoKey;
}

}  // namespace daxo
