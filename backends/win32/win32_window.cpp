// The window: its class and procedure, its frame for full screen or a window, the
// key and close messages queued there and handed to the game by ProcessMessages,
// the pads looked at on the way, and Alt+Enter.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "backends/common/keys.h"
#include "backends/win32/key_codes.h"
#include "backends/win32/win32_state.h"

// After windows.h, which win32_state.h brings.
#include <imm.h>

namespace daxo {
namespace {

using win32::QueuedEvent;

constexpr char kWindowClass[] = "DaxoForm1";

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

}  // namespace

void Win32Platform::State::Queue(QueuedEvent e) noexcept {
  try {
    events.push_back(e);
  } catch (...) {
    // Out of memory: the key is lost, which is better than ending inside the system's call.
  }
}

void Win32Platform::State::Deliver(WindowEvents& to) {
  while (!events.empty()) {
    const QueuedEvent e = events.front();
    events.pop_front();
    switch (e.kind) {
      // The keyboard's keys pass the pads: a key a pad still holds stays down.
      case QueuedEvent::Kind::kDown:
        pads.KeyboardDown(e.key);
        to.KeyDown(e.key, e.shift);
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

void Win32Platform::State::DeliverPads(const std::vector<KeyChange>& changes, WindowEvents& to) {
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
void Win32Platform::State::PollPads(WindowEvents& to) {
  if (!options.read_pad) {
    if (!xinput) xinput = std::make_unique<win32::XInputLibrary>();
    if (!xinput->loaded()) return;
    options.read_pad = [library = xinput.get()](int user, win32::XInputState& state) {
      return library->Read(user, state);
    };
  }
  DeliverPads(polling.Poll(timeGetTime(), options.read_pad, pads), to);
}

// A window of the player's: the largest whole multiple of the stage that fits the
// desktop's free area comfortably, frame and all, in its middle.
RECT Win32Platform::State::WindowedRect() const {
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
void Win32Platform::State::Place() {
  if (!window) return;
  const LONG_PTR visible = GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(windowed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | visible);
  const RECT r = windowed ? WindowedRect() : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(window, nullptr, FALSE);
}

// After a change of display mode: a full-screen window follows it; a window stays.
void Win32Platform::State::FitToScreen() {
  if (!windowed) Place();
}

// Alt+Enter: a window hands the desktop its own mode back; full screen takes the
// game's mode again. Runs outside the system's call, so remembering may throw.
void Win32Platform::State::SwitchDisplay() {
  windowed = !windowed;
  if (windowed) {
    RestoreDesktop();
  } else if (have_game_mode) {
    ApplyMode(game_mode, game_mode_flags);
  }
  Place();
  if (!windowed && window) SetForegroundWindow(window);
  if (remember) remember(windowed);
}

int16_t Win32Platform::State::CurrentShift() {
  return ShiftState(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
}

// With the keyboard gone, the key-ups of the keys held go to another window:
// the game gets them now instead, or a player would keep firing for ever.
void Win32Platform::State::ReleaseHeldKeys() noexcept {
  try {
    alt_enter.Reset();
    keyboard.Reset();
    for (const int16_t code : held.ReleaseAll()) Queue({QueuedEvent::Kind::kUp, code, CurrentShift()});
    // The pads too: nobody may be watching. Each acts again at its next change.
    Queue({QueuedEvent::Kind::kReleasePads});
  } catch (...) {
    // Out of memory: the keys stay held, to be let go at the next focus loss.
  }
}

// Runs inside the system's call: it only queues, and nothing thrown leaves it.
LRESULT Win32Platform::State::Handle(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:  // automatic repeats come as further key-downs
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      const bool alt_held = (lparam & (LPARAM{1} << 29)) != 0;  // the system's word, posted keys too
      const bool repeat = down && (lparam & (LPARAM{1} << 30)) != 0;
      const int16_t key = win32::GameKeyCode(static_cast<uint32_t>(wparam));
      const KeyOutcome out =
          alt_enter.Key({down, down ? keyboard.Down(key) : keyboard.Up(key), CurrentShift()}, alt_held, repeat);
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

LRESULT CALLBACK Win32Platform::State::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages of the window's creation and destruction find no game state yet.
  auto* self = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || self->window != hwnd) return DefWindowProcA(hwnd, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

void* Win32Platform::window_handle() const { return s_->window; }

void Win32Platform::SetStatus(const std::string& status) {
  const std::string title = status.empty() ? std::string(win32::kTitle) : std::string(win32::kTitle) + " - " + status;
  if (s_->window) SetWindowTextA(s_->window, title.c_str());
}

void Win32Platform::SetWindowed(bool windowed, std::function<void(bool windowed)> remember) {
  s_->windowed = windowed;
  s_->remember = std::move(remember);
  s_->Place();
}

bool Win32Platform::windowed() const { return s_->windowed; }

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
  s_->window = CreateWindowExA(0, kWindowClass, win32::kTitle, s_->windowed ? WS_OVERLAPPEDWINDOW : WS_POPUP, 0, 0,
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
  s_->keyboard.Reset();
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
  if (s_->window && s_->pic && (s_->pic->changed() || s_->overlay.Due()) && IsWindowVisible(s_->window)) {
    HDC dc = GetDC(s_->window);
    s_->Present(dc);
    ReleaseDC(s_->window, dc);
  }
}

void Win32Platform::WaitMessage(uint32_t timeout_ms) {
  // Sleeps until input arrives or the time is up: no processor kept busy.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace daxo
