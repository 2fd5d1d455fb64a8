#include "backends/win32/key_codes.h"

namespace daxo::win32 {

int16_t GameKeyCode(uint32_t virtual_key) {
  switch (virtual_key) {
    case 0xA0:
    case 0xA1: return 16;  // left / right Shift
    case 0xA2:
    case 0xA3: return 17;  // left / right Ctrl
    case 0xA4:
    case 0xA5: return 18;  // left / right Alt
    default: return static_cast<int16_t>(virtual_key & 0xFF);
  }
}

}  // namespace daxo::win32
