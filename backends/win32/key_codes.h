#pragma once
// Key messages as the game's handlers take them.
#include <cstdint>

namespace daxo::win32 {

// The key code for a key message's virtual key: the left and right variants of
// Shift, Ctrl and Alt (which some keyboard paths report) become the plain 16, 17
// and 18 the game knows.
int16_t GameKeyCode(uint32_t virtual_key);

}  // namespace daxo::win32
