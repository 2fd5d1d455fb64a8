// Key messages as the game's handlers receive them on Windows.
#include <gtest/gtest.h>

#include "backends/win32/key_codes.h"

namespace daxo::win32 {
namespace {

TEST(Win32KeyCodes, SidedModifiersBecomeThePlainCodes) {
  const struct {
    uint32_t virtual_key;
    int16_t code;
  } cases[] = {
      {0xA0, 16}, {0xA1, 16},  // left / right Shift
      {0xA2, 17}, {0xA3, 17},  // left / right Ctrl
      {0xA4, 18}, {0xA5, 18},  // left / right Alt
      {16, 16},   {17, 17},   {18, 18}, {'Q', 81}, {'M', 77}, {27, 27},  // letters and Escape as they come
      {96, 96},   {112, 112},  // keypad 0, F1: never taken for letters
  };
  for (const auto& c : cases) EXPECT_EQ(GameKeyCode(c.virtual_key), c.code) << c.virtual_key;
}

}  // namespace
}  // namespace daxo::win32
