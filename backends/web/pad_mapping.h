#pragma once
// A browser's game controller as the game's pad controls: its buttons and left stick
// by their place on the pad, as the desktop reads them, and the name that knows the
// pad again when it comes back. Needs no browser, so it is tested on every build.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backends/common/pads.h"

namespace daxo {

// One look at a pad, as its Gamepad object shows it: the browser's name for its
// layout ("standard" when it knows where each button sits), the buttons pressed (bit
// i for buttons[i]; the page reads no more than 64) and its axes (-1 .. 1, up and
// left negative).
struct GamepadLook {
  std::string_view mapping;
  uint64_t pressed = 0;
  std::span<const double> axes;
};

PadControls WebPadControls(const GamepadLook& look);

// The name a pad goes by across unplugging, from the browser's id for it (its maker's
// name, vendor and product) and its place in the browser's list.
std::string WebPadIdentity(std::string_view id, int index);

}  // namespace daxo
