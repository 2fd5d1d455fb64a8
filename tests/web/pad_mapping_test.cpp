// A browser's game controller, by the place of its buttons, as the desktop reads it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "backends/web/pad_mapping.h"

namespace daxo {
namespace {

uint64_t Buttons(std::initializer_list<int> pressed) {
  uint64_t bits = 0;
  for (const int b : pressed) bits |= uint64_t{1} << b;
  return bits;
}

PadControls Controls(const char* mapping, std::initializer_list<int> pressed, std::vector<double> axes = {0, 0, 0, 0}) {
  return WebPadControls({mapping, Buttons(pressed), axes});
}

TEST(WebPadControls, AStandardPadByPlace) {
  const struct {
    int button;
    PadControl control;
  } cases[] = {
      {0, PadControl::kSouth},   {1, PadControl::kEast},         {2, PadControl::kWest},
      {3, PadControl::kNorth},   {4, PadControl::kLeftShoulder}, {5, PadControl::kRightShoulder},
      {12, PadControl::kDpadUp}, {6, PadControl::kOther},        {7, PadControl::kOther},  // triggers
      {8, PadControl::kOther},   {9, PadControl::kOther},        {13, PadControl::kOther},  // D-pad down
      {14, PadControl::kOther},  {16, PadControl::kOther},       {63, PadControl::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(Controls("standard", {c.button}), Bit(c.control)) << "button " << c.button;
  EXPECT_EQ(Controls("standard", {}), 0u);
  EXPECT_EQ(Controls("standard", {2, 12, 9, 10}),
            Bit(PadControl::kWest) | Bit(PadControl::kDpadUp) | Bit(PadControl::kOther));
}

TEST(WebPadControls, TheLeftStickCountsUpOnlyPastHalfWay) {
  const struct {
    std::vector<double> axes;
    bool up;
  } cases[] = {
      {{0, -1, 0, 0}, true},
      {{0, -0.51, 0, 0}, true},
      {{0, -0.5, 0, 0}, false},  // half way is not past it
      {{0, 1, 0, 0}, false},
      {{-1, 0, 0, 0}, false},
      {{0, 0, 0, -1}, false},  // down; left; right stick up
      {{0}, false},
      {{}, false},  // a pad with fewer axes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Controls("standard", {}, c.axes), c.up ? Bit(PadControl::kStickUp) : 0u)
        << "axes[1] " << (c.axes.size() > 1 ? c.axes[1] : 0) << " of " << c.axes.size();
  }
}

// An unknown layout: buttons by their order all the same, and no axis, whose meaning
// is unknown (a pedal resting at -1 must not hold up).
TEST(WebPadControls, APadOfNoKnownLayout) {
  for (const char* mapping : {"", "xr-standard", "Standard"}) {
    EXPECT_EQ(Controls(mapping, {0, 5, 12}),
              Bit(PadControl::kSouth) | Bit(PadControl::kRightShoulder) | Bit(PadControl::kDpadUp))
        << mapping;
    EXPECT_EQ(Controls(mapping, {}, {0, -1, -1, -1}), 0u) << mapping;
  }
}

TEST(WebPadIdentity, APadIsKnownByItsIdWhereverTheBrowserListsIt) {
  const char* pad = "Pad (STANDARD GAMEPAD Vendor: 1234 Product: 0001)";
  EXPECT_EQ(WebPadIdentity(pad, 0), WebPadIdentity(pad, 2));
  EXPECT_NE(WebPadIdentity(pad, 0), WebPadIdentity("Pad (STANDARD GAMEPAD Vendor: 1234 Product: 0002)", 0));
  // Without an id, by its place; never empty, which would stand for nobody.
  EXPECT_NE(WebPadIdentity("", 0), WebPadIdentity("", 1));
  EXPECT_FALSE(WebPadIdentity("", 0).empty());
}

}  // namespace
}  // namespace daxo
