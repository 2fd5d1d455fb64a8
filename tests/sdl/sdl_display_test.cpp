// Display modes on the real platform: SDL's own list, in its order, is the list the
// game's mode choice walks; numbers past its end fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "backends/sdl/sdl_platform.h"
#include "core/display_mode.h"
#include "core/frame_loop.h"

namespace daxo {
namespace {

TEST(SdlDisplay, ModesAreSdlsListInItsOrder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlPlatform sys;
  DisplaySettings record{};
  EXPECT_EQ(sys.EnumDisplayMode(0, record), 0) << "the display is only opened by the game's start-up";

  const int32_t width = sys.ScreenCaps(kHorzRes);
  const int32_t height = sys.ScreenCaps(kVertRes);
  const int32_t bits = sys.ScreenCaps(kBitsPixel);
  ASSERT_GT(width, 0);
  ASSERT_GT(bits, 15);
  const int count = SDL_GetNumDisplayModes(0);
  ASSERT_GE(count, 1);
  for (int n = 0; n < count; ++n) {
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDisplayMode(0, n, &mode), 0);
    ASSERT_EQ(sys.EnumDisplayMode(n, record), 1) << n;
    EXPECT_EQ(record.dmPelsWidth, static_cast<uint32_t>(mode.w));
    EXPECT_EQ(record.dmPelsHeight, static_cast<uint32_t>(mode.h));
    EXPECT_EQ(record.dmBitsPerPel, SDL_BITSPERPIXEL(mode.format));
    EXPECT_EQ(record.mode_id, n);
  }
  // Past the end (and before the start) the call fails and leaves the record alone.
  const DisplaySettings last = record;
  EXPECT_NE(sys.EnumDisplayMode(count, record), 1);
  EXPECT_NE(sys.EnumDisplayMode(64, record), 1);
  EXPECT_NE(sys.EnumDisplayMode(-1, record), 1);
  EXPECT_EQ(record.dmPelsWidth, last.dmPelsWidth);

  // The desktop's own mode is found again and applied without leaving the desktop.
  Game g(sys, Pictures::BuiltIn());
  SetGameDisplay(g);
  EXPECT_EQ(g.state.ORGW, width);
  EXPECT_EQ(g.state.ORGH, height);
  EXPECT_EQ(g.state.ORGBPP, bits);
  EXPECT_EQ(sys.ShowMouseCursor(true), 0);  // hidden once, shown once
  RestoreDisplay(g);
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), width);
}

}  // namespace
}  // namespace daxo
