#include "backends/win32/win32_platform.h"

// The game's headers first: the system's headers define macros (SRCCOPY and the
// like) that would otherwise rewrite the game's own names.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "backends/common/alt_enter.h"
#include "backends/common/failure_log.h"
#include "backends/common/keys.h"
#include "backends/win32/held_keys.h"
#include "backends/win32/key_codes.h"
#include "backends/win32/music_commands.h"
#include "backends/win32/xinput_pads.h"
#include "backends/win32/xinput_polling.h"
#include "platform/pads.h"
#include "platform/random_source.h"
#include "stage/scaler.h"
#include "stage/surface.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The rest need windows.h first.
#include <imm.h>
#include <mmsystem.h>

namespace daxo {
namespace {

constexpr char kWindowClass[] = "DaxoForm1";
constexpr char kTitle[] = "DAXO";

struct QueuedEvent {
  enum class Kind { kDown, kUp, kClose, kSwitchDisplay, kReleasePads } kind;
  int16_t key = 0;
  int16_t shift = 0;
};

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameMode(const DEVMODEA& a, const DEVMODEA& b) {
  return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight && a.dmBitsPerPel == b.dmBitsPerPel &&
         a.dmDisplayFrequency == b.dmDisplayFrequency;
}

void DefaultReport(const std::string& message) {
  std::fprintf(stderr, "daxo: %s\n", message.c_str());
  std::fflush(stderr);
  OutputDebugStringA(("daxo: " + message + "\n").c_str());
}

// A window icon from the picture: 32-bit colour with its transparency, plus the
// mask older parts of the system still read.
HICON MakeIcon(const Image& icon) {
  if (icon.width <= 0 || icon.height <= 0) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // top-down, as the picture is stored
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<uint32_t*>(bits);
  const int stride = (icon.width + 15) / 16 * 2;  // mask rows are whole 16-bit words
  std::vector<uint8_t> mask(static_cast<size_t>(stride) * icon.height, 0);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const uint32_t p = icon.at(x, y);
      const bool clear = (p >> 24) == 0;
      out[static_cast<size_t>(y) * icon.width + x] = clear ? 0 : p;
      if (clear) mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  HBITMAP mask_bitmap = CreateBitmap(icon.width, icon.height, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask_bitmap;
  HICON result = mask_bitmap ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(colour);
  if (mask_bitmap) DeleteObject(mask_bitmap);
  return result;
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

struct Win32Platform::State {
  explicit State(Options o) : options(std::move(o)) {}

  void Report(const std::string& message) const {
    if (options.report) {
      options.report(message);
    } else {
      DefaultReport(message);
    }
  }

  void Queue(QueuedEvent e) noexcept {
    try {
      events.push_back(e);
    } catch (...) {
      // Out of memory: the key is lost, which is better than ending inside the system's call.
    }
  }

  void Deliver(WindowEvents& to) {
    while (!events.empty()) {
      const QueuedEvent e = events.front();
      events.pop_front();
      switch (e.kind) {
        // The keyboard's keys pass the pads: a key a pad still holds stays down.
        case QueuedEvent::Kind::kDown:
          if (pads.KeyboardDown(e.key)) to.KeyDown(e.key, e.shift);
          break;
        case QueuedEvent::Kind::kUp:
          if (pads.KeyboardUp(e.key)) to.KeyUp(e.key, e.shift);
          break;
        case QueuedEvent::Kind::kClose: to.CloseRequested(); break;
        case QueuedEvent::Kind::kSwitchDisplay: SwitchDisplay(); break;
        case QueuedEvent::Kind::kReleasePads: DeliverPads(polling.Release(pads), to); break;
      }
    }
  }

  static void DeliverPads(const std::vector<KeyChange>& changes, WindowEvents& to) {
    for (const KeyChange& c : changes) {
      if (c.down) {
        to.KeyDown(c.code, 0);
      } else {
        to.KeyUp(c.code, 0);
      }
    }
  }

  // XInput sends no messages: each call looks at the pads. The library is loaded
  // at the first look; without it there are no pads.
  void PollPads(WindowEvents& to) {
    if (!options.read_pad) {
      if (!xinput) xinput = std::make_unique<win32::XInputLibrary>();
      if (!xinput->loaded()) return;
      options.read_pad = [library = xinput.get()](int user, win32::XInputState& state) {
        return library->Read(user, state);
      };
    }
    DeliverPads(polling.Poll(timeGetTime(), options.read_pad, pads), to);
  }

  // Where the stage goes in the client area: as large as its shape allows, centred.
  StageRect Fit() const {
    RECT client{};
    GetClientRect(window, &client);
    return FitStage(client.right, client.bottom);
  }

  // Draws the stage into its place, one copy of the whole image; enlarged, nearest
  // pixel first, so pixels stay crisp.
  void Present(HDC dc) {
    if (!pic) return;
    const StageRect to = Fit();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB words are blue, green, red, unused in memory
    const uint32_t* pixels = pic->image().pixels.data();
    if (to.w <= 0 || to.h <= 0) {
      pic->mark_shown();  // minimised: nothing to see
      return;
    }
    if (to.w != Surface::kWidth || to.h != Surface::kHeight) {
      scaled.resize(static_cast<size_t>(to.w) * static_cast<size_t>(to.h));
      scaler.Scale(pixels, scaled.data(), to.w, StageRect{0, 0, to.w, to.h});
      pixels = scaled.data();
    }
    info.bmiHeader.biWidth = to.w;
    info.bmiHeader.biHeight = -to.h;  // top-down
    SetDIBitsToDevice(dc, to.x, to.y, static_cast<DWORD>(to.w), static_cast<DWORD>(to.h), 0, 0, 0,
                      static_cast<UINT>(to.h), pixels, &info, DIB_RGB_COLORS);
    pic->mark_shown();
  }

  void Paint() noexcept {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // The plain fill, only where the stage does not lie, so nothing flickers.
    const StageRect to = Fit();
    const HBRUSH fill = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bands[] = {{0, 0, client.right, to.y},
                          {0, to.y + to.h, client.right, client.bottom},
                          {0, to.y, to.x, to.y + to.h},
                          {to.x + to.w, to.y, client.right, to.y + to.h}};
    for (const RECT& band : bands)
      if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, fill);
    try {
      Present(dc);
    } catch (...) {
      // No memory for the enlarged frame: the next frame tries again.
    }
    EndPaint(window, &ps);
  }

  // A window of the player's: the largest whole multiple of the stage that fits the
  // desktop's free area comfortably, frame and all, in its middle.
  RECT WindowedRect() const {
    RECT work{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
      work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int work_w = work.right - work.left, work_h = work.bottom - work.top;
    const int k = WindowScale(work_w, work_h);
    RECT r{0, 0, Surface::kWidth * k, Surface::kHeight * k};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = work.left + std::max(0, (work_w - w) / 2), y = work.top + std::max(0, (work_h - h) / 2);
    return RECT{x, y, x + w, y + h};
  }

  // The window's frame and place for the way the game is shown: a full-screen one
  // covers the screen from its top-left corner, whatever the mode.
  void Place() {
    if (!window) return;
    const LONG_PTR visible = GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(windowed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | visible);
    const RECT r = windowed ? WindowedRect() : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, FALSE);
  }

  // After a change of display mode: a full-screen window follows it; a window stays.
  void FitToScreen() {
    if (!windowed) Place();
  }

  // A full-screen change: the system also takes it back if the process dies.
  LONG ApplyMode(DEVMODEA& dm, uint32_t flags) {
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

  // Alt+Enter: a window hands the desktop its own mode back; full screen takes the
  // game's mode again. Runs outside the system's call, so remembering may throw.
  void SwitchDisplay() {
    windowed = !windowed;
    if (windowed) {
      if (g_changed_display == &desktop) RestoreChangedDisplay();
    } else if (have_game_mode) {
      ApplyMode(game_mode, game_mode_flags);
    }
    Place();
    if (!windowed && window) SetForegroundWindow(window);
    if (remember) remember(windowed);
  }

  static int16_t CurrentShift() {
    return ShiftState(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
  }

  // With the keyboard gone, the key-ups of the keys held go to another window:
  // the game gets them now instead, or a player would keep firing for ever.
  void ReleaseHeldKeys() noexcept {
    try {
      alt_enter.Reset();
      for (const int16_t code : held.ReleaseAll()) Queue({QueuedEvent::Kind::kUp, code, CurrentShift()});
      // The pads too: nobody may be watching. Each acts again at its next change.
      Queue({QueuedEvent::Kind::kReleasePads});
    } catch (...) {
      // Out of memory: the keys stay held, to be let go at the next focus loss.
    }
  }

  // Runs inside the system's call: it only queues, and nothing thrown leaves it.
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:  // automatic repeats come as further key-downs
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool alt_held = (lparam & (LPARAM{1} << 29)) != 0;  // the system's word, posted keys too
        const bool repeat = down && (lparam & (LPARAM{1} << 30)) != 0;
        const KeyOutcome out =
            alt_enter.Key({down, win32::GameKeyCode(static_cast<uint32_t>(wparam)), CurrentShift()}, alt_held, repeat);
        for (int i = 0; i < out.count; ++i) {
          const KeyEvent& e = out.keys[static_cast<size_t>(i)];
          if (e.down) {
            held.Down(e.code);
          } else {
            held.Up(e.code);
          }
          Queue({e.down ? QueuedEvent::Kind::kDown : QueuedEvent::Kind::kUp, e.code, e.shift});
        }
        if (out.switch_display) Queue({QueuedEvent::Kind::kSwitchDisplay});
        // Alt+F4 still asks the window to close; other Alt keys open no menu.
        if (message == WM_SYSKEYDOWN && wparam == VK_F4) break;
        return 0;
      }
      case WM_KILLFOCUS: ReleaseHeldKeys(); break;
      case WM_ACTIVATEAPP:  // another program's window comes to the front
        if (!wparam) ReleaseHeldKeys();
        break;
      case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_CLOSE:  // the game decides; the window is not destroyed here
        Queue({QueuedEvent::Kind::kClose});
        return 0;
      case WM_DISPLAYCHANGE: FitToScreen(); return 0;
      case WM_SIZE:  // the player resized the window: the stage fills it anew
        InvalidateRect(window, nullptr, FALSE);
        break;
      case WM_ERASEBKGND: return 1;  // painted with the stage
      case WM_PAINT: Paint(); return 0;
      default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages of the window's creation and destruction find no game state yet.
    auto* self = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || self->window != hwnd) return DefWindowProcA(hwnd, message, wparam, lparam);
    return self->Handle(message, wparam, lparam);
  }

  const std::string& Folder() {
    if (folder.empty()) {
      std::vector<char> path(MAX_PATH);
      for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) break;
        if (n < path.size()) {
          folder.assign(path.data(), n);
          break;
        }
        path.resize(path.size() * 2);
      }
      const size_t cut = folder.find_last_of("\\/");
      folder = cut == std::string::npos ? "." : folder.substr(0, cut);
    }
    return folder;
  }

  Options options;
  FixedSeedRandom random;
  HANDLE mutex = nullptr;
  bool instance_checked = false, another_instance = false;
  HWND window = nullptr;
  HICON icon = nullptr;
  Surface* pic = nullptr;
  std::deque<QueuedEvent> events;
  win32::HeldKeys held;  // from the key messages, to let go on a focus loss
  Pads pads;  // who holds which key: the keyboard and the game controllers
  win32::XInputPolling polling;
  std::unique_ptr<win32::XInputLibrary> xinput;
  AltEnter alt_enter;
  bool windowed = false;
  std::function<void(bool)> remember;
  bool have_game_mode = false;  // the mode the game last asked for, kept for full screen
  DEVMODEA game_mode{};
  uint32_t game_mode_flags = 0;
  StageScaler scaler;
  std::vector<uint32_t> scaled;  // the enlarged frame
  std::map<int32_t, DEVMODEA> modes;  // each enumerated mode's whole record, by mode number
  bool have_desktop = false;
  DEVMODEA desktop{};  // the mode before the first change
  FailureLog failures;
  std::string folder;
  bool timer_period = false;
};

Win32Platform::Win32Platform() : Win32Platform(Options{}) {}

Win32Platform::Win32Platform(Options options) : s_(std::make_unique<State>(std::move(options))) {
  // Millisecond sleeps and clock steps instead of the default 15.6 ms ones.
  s_->timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;
  if (g_platforms++ == 0) {
    g_previous_filter = SetUnhandledExceptionFilter(OnCrash);
    g_previous_terminate = std::set_terminate(OnTerminate);
  }
}

Win32Platform::~Win32Platform() {
  UnloadWindow();
  // Left without the game's own restore (an error on the way out): the user's
  // display comes back all the same.
  if (g_changed_display == &s_->desktop) RestoreChangedDisplay();
  if (--g_platforms == 0) {
    std::set_terminate(g_previous_terminate);
    SetUnhandledExceptionFilter(g_previous_filter);
  }
  if (s_->icon) DestroyIcon(s_->icon);
  if (s_->mutex) CloseHandle(s_->mutex);
  if (s_->timer_period) timeEndPeriod(1);
}

void* Win32Platform::window_handle() const { return s_->window; }

void Win32Platform::SetWindowed(bool windowed, std::function<void(bool windowed)> remember) {
  s_->windowed = windowed;
  s_->remember = std::move(remember);
  s_->Place();
}

bool Win32Platform::windowed() const { return s_->windowed; }

uint32_t Win32Platform::Milliseconds() { return timeGetTime(); }

void Win32Platform::CreateMainWindow(const Image& icon, Surface& pic) {
  s_->pic = &pic;
  if (s_->window) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!s_->icon) s_->icon = MakeIcon(icon);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExA(instance, kWindowClass, &existing)) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &State::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc)) throw std::runtime_error("cannot register the window class");
  }
  // Hidden until shown: a second copy that ends at once never appears.
  s_->window = CreateWindowExA(0, kWindowClass, kTitle, s_->windowed ? WS_OVERLAPPEDWINDOW : WS_POPUP, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                               nullptr);
  if (!s_->window) throw std::runtime_error("cannot create the window");
  SetWindowLongPtrA(s_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s_.get()));
  // No input method on this window: with one, letters arrive as "being composed"
  // instead of as the letter keys the players hold.
  ImmAssociateContext(s_->window, nullptr);
  if (s_->icon) {
    SendMessageA(s_->window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s_->icon));
    SendMessageA(s_->window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s_->icon));
  }
}

void Win32Platform::ShowWindow() {
  if (!s_->window) return;
  s_->Place();
  ::ShowWindow(s_->window, SW_SHOW);
  SetForegroundWindow(s_->window);
  SetFocus(s_->window);
  UpdateWindow(s_->window);
}

void Win32Platform::UnloadWindow() {
  if (!s_->window) return;
  HWND window = s_->window;
  s_->window = nullptr;  // messages sent while it goes reach no game code
  DestroyWindow(window);
  s_->events.clear();
  s_->held = win32::HeldKeys{};
  s_->alt_enter.Reset();
  // Nothing is held any more; pads still plugged in are found again by the next looks.
  s_->pads = Pads{};
  s_->polling = win32::XInputPolling{};
}

void Win32Platform::ProcessMessages(WindowEvents& events) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      s_->Queue({QueuedEvent::Kind::kClose});
    } else {
      DispatchMessageA(&msg);
    }
    // Out here, after the system's call has returned, the handlers may throw.
    s_->Deliver(events);
  }
  s_->Deliver(events);  // events queued by messages the system sent straight to the window
  if (s_->window) s_->PollPads(events);
  if (s_->window && s_->pic && s_->pic->changed() && IsWindowVisible(s_->window)) {
    HDC dc = GetDC(s_->window);
    s_->Present(dc);
    ReleaseDC(s_->window, dc);
  }
}

void Win32Platform::WaitMessage(uint32_t timeout_ms) {
  // Sleeps until input arrives or the time is up: no processor kept busy.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool Win32Platform::AnotherInstanceRunning() {
  if (!s_->instance_checked) {
    s_->instance_checked = true;
    s_->mutex = CreateMutexA(nullptr, FALSE, s_->options.instance_name.c_str());
    // No mutex to be had: better to run than to refuse.
    s_->another_instance = s_->mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (s_->another_instance) {
      CloseHandle(s_->mutex);
      s_->mutex = nullptr;
    }
  }
  return s_->another_instance;
}

std::string Win32Platform::ProgramFolder() { return s_->Folder(); }

void Win32Platform::ReportError(const std::string& message) {
  s_->Report(message);
  // Started from the desktop, nobody reads standard error: say it in a box.
  const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
  if (s_->options.error_box && (error_output == nullptr || error_output == INVALID_HANDLE_VALUE))
    MessageBoxA(nullptr, message.c_str(), kTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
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

int32_t Win32Platform::ShowMouseCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

bool Win32Platform::PlaySoundFile(const std::string& name, uint32_t flags) {
  // The name brings its own backslash: the folder and the name are joined as they are.
  return sndPlaySoundA((s_->Folder() + name).c_str(), flags) != FALSE;
}

uint32_t Win32Platform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  const std::string text = win32::ResolveOpenCommand(command, s_->Folder(), FileExists);
  std::vector<char> buffer(answer_size + 1, '\0');
  const MCIERROR error = mciSendStringA(text.c_str(), answer_size ? buffer.data() : nullptr, answer_size, nullptr);
  if (answer) *answer = buffer.data();
  return error;
}

bool Win32Platform::ExecuteMusicCommand(const std::string& command) {
  const std::string text = win32::ResolveOpenCommand(command, s_->Folder(), FileExists);
  const MCIERROR error = mciSendStringA(text.c_str(), nullptr, 0, nullptr);
  // Told once per command and error, never in a box that stops the game.
  if (error != 0 && s_->failures.FirstTime(command, error)) {
    char reason[256] = "";
    if (!mciGetErrorStringA(error, reason, sizeof(reason))) std::snprintf(reason, sizeof(reason), "error %lu", error);
    s_->Report("music command \"" + command + "\" failed: " + reason);
  }
  return error == 0;
}

double Win32Platform::Rnd() { return s_->random.Next(); }

}  // namespace daxo
