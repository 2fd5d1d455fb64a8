#include "backends/web/pad_mapping.h"

namespace daxo {
namespace {

// The buttons of the browser's standard layout that the game tells apart.
constexpr int kSouth = 0, kEast = 1, kWest = 2, kNorth = 3, kLeftShoulder = 4, kRightShoulder = 5, kDpadUp = 12;
// The standard layout's left stick, up and down.
constexpr size_t kLeftStickY = 1;

}  // namespace

PadControls WebPadControls(const GamepadLook& look) {
  PadControls held = 0;
  for (int b = 0; b < 64; ++b) {
    if (!(look.pressed & (uint64_t{1} << b))) continue;
    switch (b) {
      case kDpadUp: held |= Bit(PadControl::kDpadUp); break;
      case kLeftShoulder: held |= Bit(PadControl::kLeftShoulder); break;
      case kRightShoulder: held |= Bit(PadControl::kRightShoulder); break;
      case kWest: held |= Bit(PadControl::kWest); break;
      case kEast: held |= Bit(PadControl::kEast); break;
      case kNorth: held |= Bit(PadControl::kNorth); break;
      case kSouth: held |= Bit(PadControl::kSouth); break;
      default: held |= Bit(PadControl::kOther); break;
    }
  }
  // A pad the browser has no layout for still plays: its buttons count in the
  // device's own order, which on most pads puts the four face buttons first and the
  // shoulders (a jump, like up) next. Its axes are another matter: an unknown pad's
  // second axis may be a trigger or a pedal resting at -1, which would hold up for ever.
  if (look.mapping != "standard") return held;
  // Past half way, as on the desktop (-16384 of -32768).
  constexpr double kUpPastHalf = kStickUpThreshold / 32768.0;
  if (look.axes.size() > kLeftStickY && look.axes[kLeftStickY] < kUpPastHalf) held |= Bit(PadControl::kStickUp);
  return held;
}

std::string WebPadIdentity(std::string_view id, int index) {
  // The browser tells no serial number, and a pad plugged in again takes the first
  // free place in its list, not its old one: by its id alone a pad gets its player
  // back whichever comes back first. Two pads of one kind cannot be told apart
  // anyway. A pad without an id goes by its place, so it does not pass for "nobody".
  if (!id.empty()) return std::string(id);
  return "pad " + std::to_string(index);
}

}  // namespace daxo
