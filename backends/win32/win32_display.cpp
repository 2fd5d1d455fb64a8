// Display modes: the screen's capabilities, the modes listed and changed to, and the
// desktop's own mode handed back however the program ends.
#include <cstdlib>
#include <exception>

#include "backends/win32/win32_state.h"

namespace daxo {
namespace {

bool SameMode(const DEVMODEA& a, const DEVMODEA& b) {
  return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight && a.dmBitsPerPel == b.dmBitsPerPel &&
         a.dmDisplayFrequency == b.dmDisplayFrequency;
}

// The display to hand back if the program is left in an unexpected way. One game
// runs per process, so one slot is enough.
DEVMODEA* g_changed_display = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;
std::terminate_handler g_previous_terminate = nullptr;
int g_platforms = 0;  // the hooks below are set while any platform lives

void RestoreChangedDisplay() {
  if (g_changed_display) {
    g_changed_display = nullptr;
    ChangeDisplaySettingsA(nullptr, 0);  // back to the mode the user keeps
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  RestoreChangedDisplay();
  return g_previous_filter ? g_previous_filter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnTerminate() {
  RestoreChangedDisplay();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

namespace win32 {

void AddRestoreHooks() {
  if (g_platforms++ == 0) {
    g_previous_filter = SetUnhandledExceptionFilter(OnCrash);
    g_previous_terminate = std::set_terminate(OnTerminate);
  }
}

void RemoveRestoreHooks() {
  if (--g_platforms == 0) {
    std::set_terminate(g_previous_terminate);
    SetUnhandledExceptionFilter(g_previous_filter);
  }
}

}  // namespace win32

// A full-screen change: the system also takes it back if the process dies.
LONG Win32Platform::State::ApplyMode(DEVMODEA& dm, uint32_t flags) {
  if (!have_desktop) {
    desktop.dmSize = sizeof(desktop);
    have_desktop = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop) != FALSE;
  }
  const LONG result = ChangeDisplaySettingsA(&dm, flags | CDS_FULLSCREEN);
  if (result == DISP_CHANGE_SUCCESSFUL) {
    DEVMODEA now{};
    now.dmSize = sizeof(now);
    const bool away =
        have_desktop && EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now) && !SameMode(now, desktop);
    g_changed_display = away ? &desktop : nullptr;
    FitToScreen();
  }
  return result;
}

// The desktop's own mode back, if this platform's change left it.
void Win32Platform::State::RestoreDesktop() {
  if (g_changed_display == &desktop) RestoreChangedDisplay();
}

int32_t Win32Platform::ScreenCaps(int index) {
  HDC dc = GetDC(nullptr);
  const int32_t value = GetDeviceCaps(dc, index);
  ReleaseDC(nullptr, dc);
  return value;
}

int32_t Win32Platform::EnumDisplayMode(int32_t mode_number, DisplaySettings& record) {
  DEVMODEA dm{};
  dm.dmSize = sizeof(dm);
  if (!EnumDisplaySettingsA(nullptr, static_cast<DWORD>(mode_number), &dm)) return 0;
  s_->modes[mode_number] = dm;
  record.dmFields = dm.dmFields;
  record.dmBitsPerPel = dm.dmBitsPerPel;
  record.dmPelsWidth = dm.dmPelsWidth;
  record.dmPelsHeight = dm.dmPelsHeight;
  record.dmDisplayFrequency = dm.dmDisplayFrequency;
  record.mode_id = mode_number;
  return 1;
}

int32_t Win32Platform::ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) {
  // The whole record the enumeration gave for this mode, driver's part and all.
  DEVMODEA dm{};
  dm.dmSize = sizeof(dm);
  const auto found = s_->modes.find(record.mode_id);
  if (found != s_->modes.end()) dm = found->second;
  dm.dmFields = record.dmFields ? record.dmFields : (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT);
  dm.dmBitsPerPel = record.dmBitsPerPel;
  dm.dmPelsWidth = record.dmPelsWidth;
  dm.dmPelsHeight = record.dmPelsHeight;
  dm.dmDisplayFrequency = record.dmDisplayFrequency;
  s_->game_mode = dm;
  s_->game_mode_flags = flags;
  s_->have_game_mode = true;
  // A window keeps the desktop as it is: the answer is the one the change would
  // get, and the mode waits for full screen.
  if (s_->windowed) return ChangeDisplaySettingsA(&dm, CDS_TEST);
  return s_->ApplyMode(dm, flags);
}

}  // namespace daxo
