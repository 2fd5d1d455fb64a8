#include "backends/win32/win32_platform.h"

// The game's headers first: the system's headers define macros (SRCCOPY and the
// like) that would otherwise rewrite the game's own names.
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "backends/win32/held_keys.h"
#include "backends/win32/key_codes.h"
#include "backends/win32/music_commands.h"
#include "platform/random_source.h"
#include "stage/surface.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <imm.h>
#include <mmsystem.h>

namespace daxo {
namespace {

constexpr char kWindowClass[] = "DaxoForm1";
constexpr char kTitle[] = "DAXO";

struct QueuedEvent {
  enum class Kind { kDown, kUp, kClose } kind;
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
        case QueuedEvent::Kind::kDown: to.KeyDown(e.key, e.shift); break;
        case QueuedEvent::Kind::kUp: to.KeyUp(e.key, e.shift); break;
        case QueuedEvent::Kind::kClose: to.CloseRequested(); break;
      }
    }
  }

  // Draws the stage at the window's top-left corner, one copy of the whole image.
  void Present(HDC dc) {
    if (!pic) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Surface::kWidth;
    info.bmiHeader.biHeight = -Surface::kHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB words are blue, green, red, unused in memory
    SetDIBitsToDevice(dc, 0, 0, Surface::kWidth, Surface::kHeight, 0, 0, 0, Surface::kHeight,
                      pic->image().pixels.data(), &info, DIB_RGB_COLORS);
    pic->mark_shown();
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // The plain fill, only where the stage does not lie, so nothing flickers.
    const HBRUSH fill = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT right{Surface::kWidth, 0, client.right, client.bottom};
    const RECT below{0, Surface::kHeight, Surface::kWidth, client.bottom};
    if (right.right > right.left) FillRect(dc, &right, fill);
    if (below.bottom > below.top) FillRect(dc, &below, fill);
    Present(dc);
    EndPaint(window, &ps);
  }

  // The window covers the screen from its top-left corner, whatever the mode.
  void FitToScreen() {
    if (!window) return;
    SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, FALSE);
  }

  static int16_t CurrentShift() {
    return win32::ShiftState(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
  }

  // With the keyboard gone, the key-ups of the keys held go to another window:
  // the game gets them now instead, or a player would keep firing for ever.
  void ReleaseHeldKeys() noexcept {
    try {
      for (const int16_t code : held.ReleaseAll()) Queue({QueuedEvent::Kind::kUp, code, CurrentShift()});
    } catch (...) {
      // Out of memory: the keys stay held, to be let go at the next focus loss.
    }
  }

  // Runs inside the system's call: it only queues, and nothing thrown leaves it.
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {  // automatic repeats come as further key-downs
        const int16_t code = win32::GameKeyCode(static_cast<uint32_t>(wparam));
        held.Down(code);
        Queue({QueuedEvent::Kind::kDown, code, CurrentShift()});
        // Alt+F4 still asks the window to close; other Alt keys open no menu.
        if (message == WM_SYSKEYDOWN && wparam == VK_F4) break;
        return 0;
      }
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        const int16_t code = win32::GameKeyCode(static_cast<uint32_t>(wparam));
        held.Up(code);
        Queue({QueuedEvent::Kind::kUp, code, CurrentShift()});
        return 0;
      }
      case WM_KILLFOCUS:
        ReleaseHeldKeys();
        break;
      case WM_ACTIVATEAPP:  // another program's window comes to the front
        if (!wparam) ReleaseHeldKeys();
        break;
      case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_CLOSE:  // the game decides; the window is not destroyed here
        Queue({QueuedEvent::Kind::kClose});
        return 0;
      case WM_DISPLAYCHANGE:
        FitToScreen();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // painted with the stage
      case WM_PAINT:
        Paint();
        return 0;
      default:
        break;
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
  std::map<int32_t, DEVMODEA> modes;  // each enumerated mode's whole record, by mode number
  bool have_desktop = false;
  DEVMODEA desktop{};  // the mode before the first change
  win32::FailureLog failures;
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
  s_->window = CreateWindowExA(0, kWindowClass, kTitle, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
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
  s_->FitToScreen();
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
  if (!s_->have_desktop) {
    s_->desktop.dmSize = sizeof(s_->desktop);
    s_->have_desktop = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &s_->desktop) != FALSE;
  }
  // A full-screen change: the system also takes it back if the process dies.
  const LONG result = ChangeDisplaySettingsA(&dm, flags | CDS_FULLSCREEN);
  if (result == DISP_CHANGE_SUCCESSFUL) {
    DEVMODEA now{};
    now.dmSize = sizeof(now);
    const bool away = s_->have_desktop && EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now) &&
                      !SameMode(now, s_->desktop);
    g_changed_display = away ? &s_->desktop : nullptr;
    s_->FitToScreen();
  }
  return result;
}

int32_t Win32Platform::ShowMouseCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

bool Win32Platform::PlaySoundFile(const std::string& name, uint32_t flags) {
  // The name brings its own backslash: the folder and the name are joined as they are.
  return sndPlaySoundA((s_->Folder() + name).c_str(), flags) != FALSE;
}

uint32_t Win32Platform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  const std::string text = win32::ResolveOpenCommand(command, s_->Folder(), FileExists);
  std::vector<char> buffer(answer_size + 1, '\0');
  const MCIERROR error =
      mciSendStringA(text.c_str(), answer_size ? buffer.data() : nullptr, answer_size, nullptr);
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
