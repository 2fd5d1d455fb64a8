/*
 * Switches the display into the game's mode and back. SetGameDisplay saves the desktop's width,
 * height and depth before switching, and RestoreDisplay looks for the listed mode that matches
 * those saved values, so it finds one only after SetGameDisplay has run.
 */
#include "core/display_mode.h"

#include "core/frame_loop.h"

namespace daxo {
namespace {

constexpr int16_t kLastModeNumber = 64;

template <typename Wanted>
void SwitchToFirst(Platform& sys, Wanted wanted) {
  DisplaySettings dm{};  // one record, reused by every enumeration call
  for (int16_t n = 0; n <= kLastModeNumber; ++n) {
    // Mode numbers 0 to 64 are tried in order, and only the first one the platform reports with 1
    // and the test accepts is applied. If none matches, the display stays as it is.
    if (sys.EnumDisplayMode(n, dm) == 1 && wanted(dm)) {
      sys.ChangeDisplayMode(dm, 0);
      return;
    }
  }
}

}  // namespace

void SetGameDisplay(Game& g) {
  GameState& s = g.state;
  s.ORGW = g.sys.ScreenCaps(kHorzRes);
  s.ORGH = g.sys.ScreenCaps(kVertRes);
  s.ORGBPP = g.sys.ScreenCaps(kBitsPixel);
  SwitchToFirst(g.sys, [](const DisplaySettings& dm) {
    return dm.dmPelsWidth == 640 && dm.dmPelsHeight == 480 && dm.dmBitsPerPel > 15;
  });
  g.sys.ShowMouseCursor(false);
}

void RestoreDisplay(Game& g) {
  const GameState& s = g.state;
  SwitchToFirst(g.sys, [&s](const DisplaySettings& dm) {
    return static_cast<int64_t>(dm.dmPelsWidth) == s.ORGW && static_cast<int64_t>(dm.dmPelsHeight) == s.ORGH &&
           static_cast<int64_t>(dm.dmBitsPerPel) == s.ORGBPP;
  });
  g.sys.ShowMouseCursor(true);
}

}  // namespace daxo
