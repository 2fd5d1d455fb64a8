// Choosing the game's display mode and restoring the desktop's.
#include <gtest/gtest.h>

#include "core/display_mode.h"
#include "support/test_game.h"

namespace daxo {
namespace {

using testing::TestGame;

// Each case gives the desktop mode, the numbered mode list and the display calls expected from
// setting and from restoring. Mode numbers are list positions.
struct Case {
  const char* name;
  DisplayMode desktop;
  std::vector<DisplayMode> modes;
  std::vector<std::string> at_start;  // display calls of SetGameDisplay
  std::vector<std::string> at_end;  // display calls of RestoreDisplay
};

// Fills positions 0 to count-2 with 800x600x32, which is neither 640x480 nor the desktop, then
// puts last at position count-1. ManyModes(65, m) therefore lists m as mode 64.
std::vector<DisplayMode> ManyModes(int count, DisplayMode last) {
  std::vector<DisplayMode> modes(static_cast<size_t>(count - 1), DisplayMode{800, 600, 32});
  modes.push_back(last);
  return modes;
}

// The game takes the first 640x480 mode by number at 16, 24 or 32 bits; 8 and 15 are skipped.
// Restore picks the first mode matching the desktop's width, height and bits. Only numbers 0 to 64
// are looked at, so a mode at 65 is never found for either.
TEST(DisplayMode, ChoosesTheFirstQualifyingModeAndRestoresTheFirstMatchingOne) {
  const Case cases[] = {
      {"usual display",
       {1024, 768, 32},
       {{1024, 768, 32}, {640, 480, 32}},
       {"change 640x480x32", "cursor hide"},
       {"change 1024x768x32", "cursor show"}},
      {"8 and 15 bits skipped, 16 before 32 wins",
       {1024, 768, 32},
       {{640, 480, 8}, {640, 480, 15}, {1024, 768, 32}, {640, 480, 16}, {640, 480, 32}},
       {"change 640x480x16", "cursor hide"},
       {"change 1024x768x32", "cursor show"}},
      {"no 640 x 480 mode",
       {1024, 768, 32},
       {{1024, 768, 32}, {800, 600, 32}, {640, 400, 32}, {480, 640, 32}},
       {"cursor hide"},
       {"change 1024x768x32", "cursor show"}},
      {"desktop already 640 x 480 is still switched",
       {640, 480, 32},
       {{640, 480, 24}, {640, 480, 32}},
       {"change 640x480x24", "cursor hide"},
       {"change 640x480x32", "cursor show"}},
      {"desktop mode not listed",
       {1280, 1024, 32},
       {{1024, 768, 32}, {640, 480, 32}},
       {"change 640x480x32", "cursor hide"},
       {"cursor show"}},
      {"desktop listed as mode 64 is restored",
       {1280, 1024, 32},
       ManyModes(65, {1280, 1024, 32}),
       {"cursor hide"},
       {"change 1280x1024x32", "cursor show"}},
      {"desktop listed as mode 65 is not",
       {1280, 1024, 32},
       ManyModes(66, {1280, 1024, 32}),
       {"cursor hide"},
       {"cursor show"}},
      {"game mode past 64 is not used",
       {1024, 768, 32},
       ManyModes(66, {640, 480, 32}),
       {"cursor hide"},
       {"cursor show"}},
      {"same size and depth: the lowest number wins",
       {1024, 768, 32},
       {{640, 480, 32}, {1024, 768, 16}, {1024, 768, 32}, {1024, 768, 32}},
       {"change 640x480x32", "cursor hide"},
       {"change 1024x768x32", "cursor show"}},
  };
  // A fresh game per case on a virtual platform set up with the case's desktop and modes.
  for (const Case& c : cases) {
    VirtualPlatform::Options o;
    o.desktop = c.desktop;
    o.modes = c.modes;
    TestGame t(o);
    SetGameDisplay(t.g);
    // SetGameDisplay stores the desktop's width, height and bits in ORGW, ORGH and ORGBPP, even
    // when no game mode is found.
    EXPECT_EQ(t.s().ORGW, static_cast<int32_t>(c.desktop.width)) << c.name;
    EXPECT_EQ(t.s().ORGH, static_cast<int32_t>(c.desktop.height)) << c.name;
    EXPECT_EQ(t.s().ORGBPP, static_cast<int32_t>(c.desktop.bits)) << c.name;
    // Taking the recorded calls empties the record, so the restore check sees only
    // RestoreDisplay's calls. The cursor count goes to -1 after hiding and back to 0 after
    // showing.
    EXPECT_EQ(t.sys.TakeDisplay(), c.at_start) << c.name;
    EXPECT_EQ(t.sys.cursor_count(), -1) << c.name;
    RestoreDisplay(t.g);
    EXPECT_EQ(t.sys.TakeDisplay(), c.at_end) << c.name;
    EXPECT_EQ(t.sys.cursor_count(), 0) << c.name;
  }
}

// With no 640x480 mode, the search runs through every number from 0 to 64, which is 65
// enumerations.
TEST(DisplayMode, NothingQualifiesMeansAllSixtyFiveNumbersAreTried) {
  VirtualPlatform::Options o;
  o.modes = {{1024, 768, 32}};
  TestGame t(o);
  SetGameDisplay(t.g);
  EXPECT_EQ(t.sys.enumerations(), 65);
}

TEST(DisplayMode, RestoreBeforeSetLeavesTheDisplayAlone) {
  // A second copy that ends at once: nothing saved, so nothing matches.
  TestGame t;
  // Nothing was saved, so no mode matches and only the cursor is shown. The display stays at the
  // platform's default 1024x768x32.
  RestoreDisplay(t.g);
  EXPECT_EQ(t.sys.TakeDisplay(), std::vector<std::string>{"cursor show"});
  EXPECT_EQ(t.sys.current_mode(), (DisplayMode{1024, 768, 32}));
}

}  // namespace
}  // namespace daxo
