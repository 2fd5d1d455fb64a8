// Pads as keys: XInput's state record read as the controls the game knows.
#include <gtest/gtest.h>

#include "backends/common/pads.h"

namespace daxo {
namespace {

// Each case fills one field of a default gamepad record and compares the full control bitmask
// HeldControls returns.
TEST(XInputPads, EachButtonAndTheStickAsTheirControls) {
  struct Case {
    const char* name;
    XInputGamepad pad;
    PadControls held;
  };
  // Only wButtons is set; sticks and triggers keep their default values.
  auto buttons = [](uint16_t b) {
    XInputGamepad p;
    p.wButtons = b;
    return p;
  };
  // Only the left stick is set, x defaulting to zero.
  auto stick = [](int16_t y, int16_t x = 0) {
    XInputGamepad p;
    p.sThumbLY = y;
    p.sThumbLX = x;
    return p;
  };
  // Start, Back and D-pad down share kOther, so two of them held together still give the single
  // bit. The stick counts only above 16384: 16385 does, 16384 does not. Pushing down or sideways
  // gives nothing, and full triggers add no control.
  const Case cases[] = {
      {"nothing", XInputGamepad{}, 0},
      {"D-pad up", buttons(0x0001), Bit(PadControl::kDpadUp)},
      {"left shoulder", buttons(0x0100), Bit(PadControl::kLeftShoulder)},
      {"right shoulder", buttons(0x0200), Bit(PadControl::kRightShoulder)},
      {"A (south)", buttons(0x1000), Bit(PadControl::kSouth)},
      {"B (east)", buttons(0x2000), Bit(PadControl::kEast)},
      {"X (west)", buttons(0x4000), Bit(PadControl::kWest)},
      {"Y (north)", buttons(0x8000), Bit(PadControl::kNorth)},
      {"Start", buttons(0x0010), Bit(PadControl::kOther)},
      {"Back and D-pad down", buttons(0x0020 | 0x0002), Bit(PadControl::kOther)},
      {"A and X together", buttons(0x1000 | 0x4000), Bit(PadControl::kSouth) | Bit(PadControl::kWest)},
      {"stick up past half way", stick(16385), Bit(PadControl::kStickUp)},
      {"stick up at half way", stick(16384), 0},
      {"stick all the way up", stick(32767), Bit(PadControl::kStickUp)},
      {"stick down", stick(-32768), 0},
      {"stick sideways", stick(0, 32767), 0},
      {"triggers",
       [] {
         XInputGamepad p;
         p.bLeftTrigger = p.bRightTrigger = 255;
         return p;
       }(),
       0},
  };
  // The case name in the failure message tells which pad record went wrong.
  for (const Case& c : cases) EXPECT_EQ(HeldControls(c.pad), c.held) << c.name;
}

// PadKey turns a control and a player number, 1 or 2, into the key that player would press. The
// letters are the held-key letters the keyboard handlers use. kOther gives a space for both
// players.
TEST(XInputPads, ControlsStandForEachPlayersKeys) {
  struct Case {
    PadControl control;
    char one, two;
  };
  // All four "up" controls give Q or O, and west and east both give S or J.
  const Case cases[] = {
      {PadControl::kDpadUp, 'Q', 'O'},        {PadControl::kStickUp, 'Q', 'O'}, {PadControl::kLeftShoulder, 'Q', 'O'},
      {PadControl::kRightShoulder, 'Q', 'O'}, {PadControl::kWest, 'S', 'J'},    {PadControl::kEast, 'S', 'J'},
      {PadControl::kNorth, 'A', 'K'},         {PadControl::kSouth, 'Z', 'M'},   {PadControl::kOther, ' ', ' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(PadKey(c.control, 1), c.one);
    EXPECT_EQ(PadKey(c.control, 2), c.two);
  }
}

}  // namespace
}  // namespace daxo
