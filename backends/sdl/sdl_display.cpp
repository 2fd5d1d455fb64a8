// The SDL platform's display modes: the game's mode search and change, full screen
// or a window (Alt+Enter), and the cursor.
#include "backends/common/display_fields.h"
#include "backends/sdl/sdl_platform.h"
#include "stage/scaler.h"
#include "stage/surface.h"

namespace daxo {

void SdlPlatform::SwitchDisplay() {
  windowed_ = !windowed_;
  ApplyDisplayMode();
  if (remember_) remember_(windowed_);
}

int SdlPlatform::WindowSize() const {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    usable.w = desktop.w;
    usable.h = desktop.h;
  }
  return WindowScale(usable.w, usable.h);
}

void SdlPlatform::SetWindowed(bool windowed, std::function<void(bool windowed)> remember) {
  windowed_ = windowed;
  remember_ = std::move(remember);
}

int32_t SdlPlatform::ScreenCaps(int index) {
  EnsureVideo();
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0;
  switch (index) {
    case kHorzRes: return mode.w;
    case kVertRes: return mode.h;
    case kBitsPixel: return static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
    default: return 0;
  }
}

// The display's modes in SDL's own order are the mode numbers.
int32_t SdlPlatform::EnumDisplayMode(int32_t mode_number, DisplaySettings& record) {
  // Only the desktop's mode, saved at start-up, is ever looked for before the display
  // is open; a second copy that ends at once never opens it.
  if (!video_) return 0;
  SDL_DisplayMode mode{};
  if (mode_number < 0 || mode_number >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, mode_number, &mode) != 0)
    return 0;
  record.dmFields = kFieldsOfAMode | (mode.refresh_rate ? kFieldDisplayFrequency : 0);
  record.dmBitsPerPel = SDL_BITSPERPIXEL(mode.format);
  record.dmPelsWidth = static_cast<uint32_t>(mode.w);
  record.dmPelsHeight = static_cast<uint32_t>(mode.h);
  record.dmDisplayFrequency = static_cast<uint32_t>(mode.refresh_rate);
  record.mode_id = mode_number;
  return 1;
}

// A change to the desktop's own mode leaves full screen; any other makes the
// window full screen in that mode. The system keeps nothing of it after the run.
int32_t SdlPlatform::ChangeDisplayMode(const DisplaySettings& record, uint32_t) {
  EnsureVideo();
  SDL_DisplayMode mode{}, desktop{};
  if (SDL_GetDisplayMode(0, record.mode_id, &mode) != 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return -1;
  if (static_cast<uint32_t>(mode.w) != record.dmPelsWidth || static_cast<uint32_t>(mode.h) != record.dmPelsHeight)
    return -1;
  fullscreen_ = !(mode.w == desktop.w && mode.h == desktop.h && mode.format == desktop.format &&
                  mode.refresh_rate == desktop.refresh_rate);
  game_mode_ = mode;
  if (!windowed_) ApplyDisplayMode();  // a window keeps the desktop as it is
  return 0;
}

void SdlPlatform::ApplyDisplayMode() {
  if (!window_) return;  // the window takes the mode when it is shown
  if (windowed_) {
    // A window of its own on the desktop as it is; the game's mode waits for full screen.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    const int k = WindowSize();
    SDL_SetWindowSize(window_, Surface::kWidth * k, Surface::kHeight * k);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else if (fullscreen_) {
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowDisplayMode(window_, &game_mode_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      SDL_SetWindowSize(window_, desktop.w, desktop.h);
      SDL_SetWindowPosition(window_, 0, 0);
    }
  }
  exposed_ = true;
}

int32_t SdlPlatform::ShowMouseCursor(bool show) {
  // A display count, as the system keeps it: visible while it is 0 or more.
  cursor_count_ += show ? 1 : -1;
  if (video_) SDL_ShowCursor(cursor_count_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursor_count_;
}

}  // namespace daxo
