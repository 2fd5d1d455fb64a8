// The Windows platform against the real system calls (under Wine on Linux, in a
// virtual desktop that lists the usual display modes).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/win32/win32_platform.h"
#include "stage/png.h"
#include "stage/scaler.h"
#include "stage/surface.h"

// Last: the system's macros must not meet the game's names.
#include "backends/win32/windows_api.h"

namespace daxo {
namespace {

// Records each handler call as a line of text ("down 65", "up 18", "close"), so a test can compare
// the exact order the platform called them in. Key codes are written in decimal and the second
// argument is ignored.
struct Recorder : WindowEvents {
  std::vector<std::string> seen;
  bool end_on_close = false;
  void KeyDown(int16_t key, int16_t) override { seen.push_back("down " + std::to_string(key)); }
  void KeyUp(int16_t key, int16_t) override { seen.push_back("up " + std::to_string(key)); }
  void CloseRequested() override {
    seen.push_back("close");
    // ProcessExit leaves through the platform's ProcessMessages call;
    // CloseRequestReachesTheGameOutsideTheSystemsCall expects it there and not inside
    // SendMessageA.
    if (end_on_close) throw ProcessExit{0};  // as the game ends on a close request
  }
};

std::string UniqueName(const char* what) {
  // The "Local\\" prefix keeps the name in the session's namespace, and the process id keeps
  // separate runs of the tests from sharing a window or mutex name.
  return std::string("Local\\daxo-test-") + what + "-" + std::to_string(GetCurrentProcessId());
}

// Each test gets a new platform with its window already created, a reporter that collects messages
// into reports, and an XInput reader that the test drives through SetPad and pad_plugged.
class Win32PlatformTest : public ::testing::Test {
 protected:
  Win32PlatformTest()
      : background(Surface::kWidth, Surface::kHeight, Rgb(10, 20, 30)),
        pic(background),
        sys(Win32Platform::Options{UniqueName("window"), [this](const std::string& m) { reports.push_back(m); }, false,
                                   [this](int user, win32::XInputState& state) {
                                     // Only user index 0 can ever report a pad; every other index,
                                     // and index 0 while unplugged, reads as empty.
                                     if (user != 0 || !pad_plugged) return false;
                                     state = pad;
                                     return true;
                                   }}) {
    // The window is created here so every test has a handle; window_handle() gives an untyped
    // handle, which is cast to HWND for the system calls.
    sys.CreateMainWindow(Image(32, 32, 0xFF00FF00), pic);
    window = static_cast<HWND>(sys.window_handle());
  }

  // A pad in XInput's first place, as the test sets it.
  void SetPad(uint16_t buttons) {
    pad_plugged = true;
    // The packet number is bumped on every call so the platform sees a new state even when the
    // buttons are the same; an unchanged packet counts as no change.
    ++pad.dwPacketNumber;
    pad.Gamepad.wButtons = buttons;
  }

  // These members are declared before sys, so they already exist when sys's reporter and reader
  // lambdas, which capture this, are called. Being declared earlier, they are also destroyed after
  // sys.
  std::vector<std::string> reports;
  bool pad_plugged = false;
  win32::XInputState pad;
  Image background;
  Surface pic;
  Win32Platform sys;
  HWND window = nullptr;
  Recorder events;
};

TEST_F(Win32PlatformTest, KeyMessagesReachTheHandlersInOrder) {
  ASSERT_NE(window, nullptr);
  // These are the standard keystroke flags: 1 is the repeat count, bit 30 marks the key as already
  // down, bit 31 marks a release, and bit 29 marks Alt as held.
  const LPARAM first = 1, repeat = 1 | (1 << 30), released = 1 | (1u << 31) | (1 << 30), alt = 1 | (1 << 29);
  PostMessageA(window, WM_KEYDOWN, 'A', first);
  PostMessageA(window, WM_KEYDOWN, 'A', repeat);  // an automatic repeat is one more key-down
  PostMessageA(window, WM_SYSKEYDOWN, VK_MENU, alt);
  PostMessageA(window, WM_KEYDOWN, VK_LSHIFT, first);
  PostMessageA(window, WM_KEYDOWN, VK_RCONTROL, first);
  PostMessageA(window, WM_SYSKEYDOWN, 'S', alt);  // a letter with Alt held
  PostMessageA(window, WM_KEYUP, 'A', released);
  PostMessageA(window, WM_SYSKEYUP, VK_MENU, released | alt);
  sys.ProcessMessages(events);
  // The left Shift and right Control keys arrive as the generic 16 and 17, and system-key messages
  // (Alt, and S with Alt) reach the same handlers as plain keys.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"down 65", "down 65", "down 18", "down 16", "down 17", "down 83",
                                                   "up 65", "up 18"}));
}

// Both ways the window loses the keyboard: the focus goes to another window of the
// program, or another program comes to the front.
TEST_F(Win32PlatformTest, KeysHeldWhenTheKeyboardGoesAreLetGo) {
  sys.ShowWindow();
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 700, 500, 40, 40, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  const LPARAM first = 1, repeat = 1 | (1 << 30), released = 1 | (1u << 31) | (1 << 30);
  const struct {
    const char* how;
    // A plain function pointer is enough because both lambdas capture nothing.
    void (*take_keyboard)(HWND window, HWND other);
  } losses[] = {
      {"focus to another window", [](HWND, HWND to) { SetFocus(to); }},
      {"another program in front", [](HWND from, HWND) { SendMessageA(from, WM_ACTIVATEAPP, FALSE, 0); }},
  };
  for (const auto& loss : losses) {
    // Focus is taken first and the resulting messages are drained and cleared, so only this
    // round's keys are compared.
    SetFocus(window);
    ASSERT_EQ(GetFocus(), window) << loss.how;
    sys.ProcessMessages(events);
    events.seen.clear();
    PostMessageA(window, WM_KEYDOWN, 'S', first);  // player 1 fires
    PostMessageA(window, WM_KEYDOWN, 'S', repeat);
    PostMessageA(window, WM_KEYDOWN, 'A', first);
    PostMessageA(window, WM_KEYDOWN, 'J', first);  // player 2 fires
    // A is released before the loss, so the loss must not release it again; only S and J remain
    // held.
    PostMessageA(window, WM_KEYUP, 'A', released);  // let go in time: not let go twice
    sys.ProcessMessages(events);
    // Taking the keyboard posts or sends messages, so a second ProcessMessages is needed before
    // the releases are heard.
    loss.take_keyboard(window, other);
    sys.ProcessMessages(events);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"down 83", "down 83", "down 65", "down 74", "up 65", "up 83", "up 74"}))
        << loss.how;

    // Nothing is held any more: losing the keyboard again lets nothing go.
    events.seen.clear();
    // The window gets the focus back, but no key is down, so the next loss has nothing to release.
    SetFocus(window);
    loss.take_keyboard(window, other);
    sys.ProcessMessages(events);
    EXPECT_EQ(events.seen, std::vector<std::string>{}) << loss.how;
  }
  DestroyWindow(other);
}

// Keyboard and pad hold keys together: a key goes up when the last holder lets go,
// and losing the keyboard lets go of what both hold.
TEST_F(Win32PlatformTest, KeyboardAndPadHoldKeysTogether) {
  // These are the XInput masks for the X and A buttons. The platform maps them to player 1's S
  // (83) and Z (90).
  constexpr uint16_t kX = 0x4000, kA = 0x1000;  // player 1: S and Z
  const LPARAM first = 1, released = 1 | (1u << 31) | (1 << 30);
  SetPad(0);  // plugged in before the first look, which finds it
  sys.ShowWindow();
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 700, 500, 40, 40, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetFocus(window);
  sys.ProcessMessages(events);
  ASSERT_EQ(events.seen, std::vector<std::string>{});

  // Each step acts once, then one ProcessMessages runs, and exactly the listed events must be
  // heard. The steps share state, so their order matters.
  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
  } steps[] = {
      {"pad presses X", [&] { SetPad(kX); }, {"down 83"}},
      {"keyboard S down", [&] { PostMessageA(window, WM_KEYDOWN, 'S', first); }, {"down 83"}},
      {"keyboard S up: the pad still holds it", [&] { PostMessageA(window, WM_KEYUP, 'S', released); }, {}},
      {"pad lets go", [&] { SetPad(0); }, {"up 83"}},
      {"the keyboard takes S and J, then the pad S: already down",
       [&] {
         PostMessageA(window, WM_KEYDOWN, 'S', first);
         PostMessageA(window, WM_KEYDOWN, 'J', first);
         SetPad(kX);
       },
       {"down 83", "down 74"}},
      {"the keyboard goes: each key let go once", [&] { SetFocus(other); }, {"up 74", "up 83"}},
      {"the pad unchanged acts no more", [] {}, {}},
      {"its next change takes effect whole", [&] { SetPad(kX | kA); }, {"down 83", "down 90"}},
      {"pulled out", [&] { pad_plugged = false; }, {"up 83", "up 90"}},
  };
  // events is cleared before each act, so each step is judged only on what it causes.
  for (const auto& step : steps) {
    events.seen.clear();
    step.act();
    sys.ProcessMessages(events);
    EXPECT_EQ(events.seen, step.heard) << step.what;
  }
  DestroyWindow(other);
}

TEST_F(Win32PlatformTest, CloseRequestReachesTheGameOutsideTheSystemsCall) {
  events.end_on_close = true;
  // Sent straight to the window, as the system does: the handler must not run (and
  // throw) inside the window procedure.
  EXPECT_NO_THROW(SendMessageA(window, WM_CLOSE, 0, 0));
  // Default handling of WM_CLOSE would destroy the window. It still exists, so the platform only
  // noted the request.
  EXPECT_TRUE(IsWindow(window)) << "the game decides what a close request does";
  // The deferred close is delivered here, and the throw from Recorder propagates out of
  // ProcessMessages.
  EXPECT_THROW(sys.ProcessMessages(events), ProcessExit);
  EXPECT_EQ(events.seen, std::vector<std::string>{"close"});

  // Alt+F4 asks the same.
  events.seen.clear();
  PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  EXPECT_THROW(sys.ProcessMessages(events), ProcessExit);
  // Alt+F4 first reaches the game as a key-down of 115, and then turns into a close request.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"down 115", "close"}));
}

TEST_F(Win32PlatformTest, WaitSleepsUntilAMessageArrives) {
  // Pending messages are drained first so the wait cannot return at once for a leftover message.
  sys.ProcessMessages(events);
  const DWORD thread = GetCurrentThreadId();
  std::thread poster([thread] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The fixture's window gave this thread a message queue, so a thread message can be posted to
    // it without any window.
    PostThreadMessageA(thread, WM_USER, 0, 0);
  });
  const auto start = std::chrono::steady_clock::now();
  sys.WaitMessage(20000);
  const auto waited = std::chrono::steady_clock::now() - start;
  poster.join();
  // The 10-second bound sits halfway to the 20-second timeout: waking at about 100 ms passes, and
  // waiting until the timeout fails.
  EXPECT_LT(waited, std::chrono::seconds(10)) << "the wait did not wake for the message";
}

TEST_F(Win32PlatformTest, WaitKeepsNoProcessorBusy) {
  sys.ProcessMessages(events);
  auto cpu = [] {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto ticks = [](FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // FILETIME counts 100-nanosecond units, so dividing by 10000 gives milliseconds; for example,
    // 4,000,000 ticks is 400 ms.
    return (ticks(kernel) + ticks(user)) / 10000;  // milliseconds
  };
  const uint64_t cpu_before = cpu();
  const uint32_t start = sys.Milliseconds();
  sys.WaitMessage(400);
  // Unsigned subtraction gives the right span even if the millisecond counter wraps between the
  // two reads.
  const uint32_t waited = sys.Milliseconds() - start;
  const uint64_t cpu_used = cpu() - cpu_before;
  // The 50 ms allowance below 400 covers timer granularity. Spinning for the whole wait would use
  // about 400 ms of processor time, far above 100.
  EXPECT_GE(waited, 350u) << "the wait returned without waiting";
  EXPECT_LT(cpu_used, 100u) << "the wait kept the processor busy";
}

// What the window's client area holds, as 0x00RRGGBB words, row by row.
std::vector<uint32_t> ClientPixels(HWND window, int& w, int& h) {
  RECT client{};
  GetClientRect(window, &client);
  w = client.right;
  h = client.bottom;
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  HDC dc = GetDC(window);
  HDC copy = CreateCompatibleDC(dc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the rows run top-down, so index y * w + x is pixel (x, y).
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // If the section cannot be made, out stays all zero and the caller sees black.
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // Pending GDI drawing is flushed so the bits reflect the copy before they are read.
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    // With 32-bit BI_RGB the bytes are blue, green, red and an unused byte, so each little-endian
    // word reads 0x00RRGGBB once the top byte is masked off.
    for (size_t i = 0; i < out.size(); ++i) out[i] = p[i] & 0xFFFFFF;
    SelectObject(copy, old);
    DeleteObject(bitmap);
  }
  DeleteDC(copy);
  ReleaseDC(window, dc);
  return out;
}

// Client pixels that differ from the stage filling a w x h area: enlarged nearest
// pixel into the largest 4:3 rectangle, centred, black around it.
int DifferingFromStage(const std::vector<uint32_t>& shown, const Surface& pic, int w, int h) {
  // Pixels the scaler does not write keep their 0, which is the black expected around the stage.
  std::vector<uint32_t> expected(shown.size(), 0);
  StageScaler().Scale(pic.image().pixels.data(), expected.data(), w, FitStage(w, h));
  int differing = 0;
  // The scaler's output is masked the same way as the captured pixels, so a difference in the top
  // byte never counts.
  for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != (expected[i] & 0xFFFFFF) ? 1 : 0;
  return differing;
}

void PaintRedBlock(Surface& pic) {
  // A 40 x 30 block at (100, 50) marks the surface changed, so the next ProcessMessages has a
  // frame to present.
  const Image red(40, 30, Rgb(200, 0, 0));
  Paint copy{};  // a plain copy at its own size
  copy.picture = &red;
  copy.x = 100;
  copy.y = 50;
  pic.PaintPicture(copy);
}

// Full screen on a desktop larger than the stage (no mode change yet): enlarged to fill it.
TEST_F(Win32PlatformTest, ChangedFrameFillsTheScreenAfterTheMessages) {
  sys.ShowWindow();
  // The first frame after showing the window is shown and drained here, so the next pass presents
  // only the red block.
  sys.ProcessMessages(events);
  PaintRedBlock(pic);
  ASSERT_TRUE(pic.changed());
  sys.ProcessMessages(events);
  // A presented frame clears the surface's changed flag, so the flag tells whether ProcessMessages
  // drew anything.
  EXPECT_FALSE(pic.changed()) << "the frame was not shown";
  int w = 0, h = 0;
  const std::vector<uint32_t> shown = ClientPixels(window, w, h);
  EXPECT_EQ(w, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(h, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(DifferingFromStage(shown, pic, w, h), 0) << w << " x " << h;
}

TEST_F(Win32PlatformTest, SecondCopyIsToldByTheNamedMutex) {
  const std::string name = UniqueName("instance");
  // No reporter and no pad reader are given: this test needs only the instance check.
  auto first = std::make_unique<Win32Platform>(Win32Platform::Options{name, nullptr, false, nullptr});
  EXPECT_FALSE(first->AnotherInstanceRunning());
  {
    Win32Platform second(Win32Platform::Options{name, nullptr, false, nullptr});
    // The second platform uses the same name while the first is alive, so it finds the name
    // already taken.
    EXPECT_TRUE(second.AnotherInstanceRunning());
  }
  EXPECT_FALSE(first->AnotherInstanceRunning()) << "asking again changes nothing";
  // Destroying the first platform must release the name for later copies.
  first.reset();
  Win32Platform after(Win32Platform::Options{name, nullptr, false, nullptr});
  EXPECT_FALSE(after.AnotherInstanceRunning()) << "the first copy's end frees the name";
}

TEST_F(Win32PlatformTest, ProgramFolderHoldsTheProgram) {
  const std::string folder = sys.ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // With no trailing separator, folder + "\\name" forms a path with exactly one backslash.
  EXPECT_NE(folder.back(), '\\');
  EXPECT_NE(GetFileAttributesA((folder + "\\win32_live_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32PlatformTest, FailingMusicCommandIsToldOnce) {
  // The same failing command is polled three times but must produce only one report.
  for (int poll = 0; poll < 3; ++poll) EXPECT_FALSE(sys.ExecuteMusicCommand("seek nobgm to start"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("seek nobgm to start"), std::string::npos) << reports[0];
  // A different failing command counts as new and is reported too.
  EXPECT_FALSE(sys.ExecuteMusicCommand("play nobgm notify"));
  EXPECT_EQ(reports.size(), 2u);
  // The game's own checked calls report nothing; their result says it all.
  std::string answer = "old";
  EXPECT_NE(sys.SendMusicCommand("status nobgm mode", &answer, 80), 0u);
  // A failed query empties the caller's answer instead of leaving the old text in place.
  EXPECT_EQ(answer, "");
  EXPECT_NE(sys.SendMusicCommand("open NO_SUCH.MID alias nobgm", nullptr, 0), 0u);
  EXPECT_EQ(reports.size(), 2u);
}

// The first 640 x 480 mode with 16 or more bits, and the current mode's number.
struct Modes {
  // -1 means no mode matched; the enumeration index is kept so a test can enumerate the same mode
  // again.
  int game = -1;
  int desktop = -1;
  DisplaySettings game_record, desktop_record;
};

Modes FindModes(Win32Platform& sys) {
  Modes m;
  const int32_t w = sys.ScreenCaps(kHorzRes), h = sys.ScreenCaps(kVertRes), bits = sys.ScreenCaps(kBitsPixel);
  // Indexes that fail enumeration are skipped rather than ending the loop, so a gap does not hide
  // later modes.
  for (int n = 0; n <= 64; ++n) {
    DisplaySettings r;
    if (sys.EnumDisplayMode(n, r) != 1) continue;
    if (m.game < 0 && r.dmPelsWidth == 640 && r.dmPelsHeight == 480 && r.dmBitsPerPel > 15) {
      m.game = n;
      m.game_record = r;
    }
    // The desktop mode is the first enumerated mode whose size and depth equal the screen's
    // current capabilities.
    if (m.desktop < 0 && static_cast<int32_t>(r.dmPelsWidth) == w && static_cast<int32_t>(r.dmPelsHeight) == h &&
        static_cast<int32_t>(r.dmBitsPerPel) == bits) {
      m.desktop = n;
      m.desktop_record = r;
    }
  }
  return m;
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

TEST_F(Win32PlatformTest, DisplayModeIsSwitchedWithItsWholeRecordAndTheWindowFollows) {
  const int32_t desktop_w = sys.ScreenCaps(kHorzRes), desktop_h = sys.ScreenCaps(kVertRes);
  const Modes m = FindModes(sys);
  // If the desktop is already 640 wide, a switch would be indistinguishable from no switch, so the
  // test is skipped.
  if (m.game < 0 || m.desktop < 0 || desktop_w == 640) GTEST_SKIP() << "this display lists no other 640 x 480 mode";
  sys.ShowWindow();

  // Enumerated again right before the change, as the game does with its one record.
  DisplaySettings record;
  ASSERT_EQ(sys.EnumDisplayMode(m.game, record), 1);
  ASSERT_EQ(sys.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL);
  DEVMODEA now{};
  now.dmSize = sizeof(now);
  // The mode is read back from the system directly, not through the platform, to confirm the
  // change really happened.
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now));
  EXPECT_EQ(now.dmPelsWidth, 640u);
  EXPECT_EQ(now.dmPelsHeight, 480u);
  EXPECT_EQ(now.dmBitsPerPel, record.dmBitsPerPel);
  // A frequency of 0 or 1 means the hardware default, so only a specific rate is compared.
  if (record.dmDisplayFrequency > 1) {
    EXPECT_EQ(now.dmDisplayFrequency, record.dmDisplayFrequency);
  }
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), 640);
  EXPECT_EQ(sys.ScreenCaps(kVertRes), 480);
  // The window follows the new mode only after its messages are processed, so its rectangle is
  // checked after this call.
  sys.ProcessMessages(events);
  RECT r = WindowRect(window);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);

  // Switching back to the desktop mode leaves the display as it was found and checks that the
  // window grows with it.
  ASSERT_EQ(sys.EnumDisplayMode(m.desktop, record), 1);
  ASSERT_EQ(sys.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), desktop_w);
  EXPECT_EQ(sys.ScreenCaps(kVertRes), desktop_h);
  sys.ProcessMessages(events);
  r = WindowRect(window);
  EXPECT_EQ(r.right - r.left, desktop_w);
  EXPECT_EQ(r.bottom - r.top, desktop_h);
}

TEST_F(Win32PlatformTest, DisplayIsHandedBackWhenTheGameLeavesWithoutRestoring) {
  const int32_t desktop_w = sys.ScreenCaps(kHorzRes), desktop_h = sys.ScreenCaps(kVertRes);
  {
    // A separate platform changes the mode and is destroyed without restoring it, and its
    // destructor is expected to restore the mode. The fixture's sys then reads the screen
    // afterwards.
    Win32Platform leaving(Win32Platform::Options{UniqueName("leaving"), nullptr, false, nullptr});
    const Modes m = FindModes(leaving);
    // GTEST_SKIP returns from the test, which also destroys leaving.
    if (m.game < 0 || desktop_w == 640) GTEST_SKIP() << "this display lists no other 640 x 480 mode";
    DisplaySettings record;
    ASSERT_EQ(leaving.EnumDisplayMode(m.game, record), 1);
    ASSERT_EQ(leaving.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL);
    ASSERT_EQ(leaving.ScreenCaps(kHorzRes), 640);
  }
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), desktop_w);
  EXPECT_EQ(sys.ScreenCaps(kVertRes), desktop_h);
}

// WS_CAPTION is two style bits, border and dialog frame, so both must be set for the window to
// count as captioned.
bool Captioned(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; }

// A window: decorated, sized by whole factors to the desktop's free area, the display
// left as it is whatever mode the game asks for, and the stage filling whatever size
// the player gives it.
TEST_F(Win32PlatformTest, WindowKeepsTheDisplayAndTheStageFillsIt) {
  const int32_t desktop_w = sys.ScreenCaps(kHorzRes), desktop_h = sys.ScreenCaps(kVertRes);
  sys.SetWindowed(true);
  sys.ShowWindow();
  EXPECT_TRUE(Captioned(window));
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & WS_THICKFRAME) << "the player can resize it";
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // The client area is the stage times a whole factor k, where k is chosen by WindowScale from the
  // free work area.
  const int k = WindowScale(work.right - work.left, work.bottom - work.top);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 640 * k);
  EXPECT_EQ(client.bottom, 480 * k);
  const RECT r = WindowRect(window);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  // Equal margins on both sides, within 1 pixel, allow for an odd leftover width.
  EXPECT_LE(std::abs((r.left - work.left) - (work.right - r.right)), 1) << "centred";

  const Modes m = FindModes(sys);
  if (m.game >= 0) {
    DisplaySettings record;
    ASSERT_EQ(sys.EnumDisplayMode(m.game, record), 1);
    // In a window the change is answered as successful but must not touch the display; the checks
    // that follow compare against the desktop size read before.
    EXPECT_EQ(sys.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL) << "answered as a change would be";
    EXPECT_EQ(sys.ScreenCaps(kHorzRes), desktop_w) << "a window changed the display mode";
    EXPECT_EQ(sys.ScreenCaps(kVertRes), desktop_h);
  }

  // Resized to a shape other than the stage's: black beside it.
  for (const SIZE size : {SIZE{640, 480}, SIZE{900, 500}, SIZE{700, 700}}) {
    RECT outer{0, 0, size.cx, size.cy};
    // The wanted client size is converted to the outer window size for an overlapped window's
    // frame; SWP_NOMOVE keeps the position.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    PaintRedBlock(pic);
    sys.ProcessMessages(events);
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = ClientPixels(window, w, h);
    ASSERT_EQ(w, size.cx);
    ASSERT_EQ(h, size.cy);
    EXPECT_EQ(DifferingFromStage(shown, pic, w, h), 0) << w << " x " << h;
  }
}

// Alt+Enter, as the system sends it: the window and full screen change places, the
// game's mode goes and comes back with full screen, the choice is told each time, and
// the game sees neither key.
TEST_F(Win32PlatformTest, AltEnterSwitchesBetweenFullScreenAndTheWindow) {
  const int32_t desktop_w = sys.ScreenCaps(kHorzRes);
  const Modes m = FindModes(sys);
  if (m.game < 0 || m.desktop < 0 || desktop_w == 640) GTEST_SKIP() << "this display lists no other 640 x 480 mode";
  std::vector<bool> remembered;
  sys.SetWindowed(false, [&remembered](bool windowed) { remembered.push_back(windowed); });
  sys.ShowWindow();
  DisplaySettings record;
  ASSERT_EQ(sys.EnumDisplayMode(m.game, record), 1);
  // In full screen the game's mode is taken for real, so the first Alt+Enter has a mode to hand
  // back.
  ASSERT_EQ(sys.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL);
  ASSERT_EQ(sys.ScreenCaps(kHorzRes), 640);
  sys.ProcessMessages(events);
  events.seen.clear();

  // Alt is released with a plain key-up, as the system sends it after Enter's system key-up.
  const LPARAM alt = 1 | (1 << 29), released = 1 | (1u << 31) | (1 << 30);
  auto alt_enter = [&] {
    PostMessageA(window, WM_SYSKEYDOWN, VK_MENU, alt);
    PostMessageA(window, WM_SYSKEYDOWN, VK_RETURN, alt);
    PostMessageA(window, WM_SYSKEYUP, VK_RETURN, released | alt);
    PostMessageA(window, WM_KEYUP, VK_MENU, released);
    sys.ProcessMessages(events);
  };
  alt_enter();
  EXPECT_TRUE(sys.windowed());
  EXPECT_TRUE(Captioned(window));
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), desktop_w) << "the window did not hand the desktop its mode back";
  alt_enter();
  EXPECT_FALSE(sys.windowed());
  EXPECT_FALSE(Captioned(window));
  EXPECT_EQ(sys.ScreenCaps(kHorzRes), 640) << "full screen did not take the game's mode again";
  const RECT r = WindowRect(window);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_EQ(remembered, (std::vector<bool>{true, false}));
  // Neither Alt nor Enter may reach the game's handlers on either switch.
  EXPECT_EQ(events.seen, std::vector<std::string>{});

  // The desktop mode is set again so the test leaves the display as it was found.
  ASSERT_EQ(sys.EnumDisplayMode(m.desktop, record), 1);
  EXPECT_EQ(sys.ChangeDisplayMode(record, 0), DISP_CHANGE_SUCCESSFUL);
}

// The program file itself: its icon and its manifest, as the system reads them.
class Win32ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded only as data and as an image resource, the program's resources can be read without
    // running any of its code.
    exe = LoadLibraryExA(DAXO_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr) << DAXO_PROGRAM;
  }
  void TearDown() override {
    if (exe) FreeLibrary(exe);
  }
  HMODULE exe = nullptr;
};

TEST_F(Win32ProgramResources, IconIsTheIconPicture) {
  const Image expected = ReadPngFile(DAXO_SOURCE_DIR "/assets/pictures/icon.png");
  // Resource 1 is loaded at the PNG's own size, so the system should not need to scale the icon.
  HICON icon = static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(1), IMAGE_ICON, expected.width, expected.height, 0));
  ASSERT_NE(icon, nullptr) << "the system does not read the program's icon";
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = expected.width;
  bi.bmiHeader.biHeight = -expected.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(expected.pixels.size());
  HDC dc = GetDC(nullptr);
  // GetDIBits returns the number of rows it copied, so the full height means the whole color
  // bitmap was read.
  EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, expected.height, pixels.data(), &bi, DIB_RGB_COLORS), expected.height);
  ReleaseDC(nullptr, dc);
  int differing = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Where the picture is opaque the colours must be its own.
    if ((expected.pixels[i] >> 24) == 0xFF && (pixels[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF)) ++differing;
  }
  EXPECT_EQ(differing, 0);
  // GetIconInfo creates these bitmaps for the caller, so they must be deleted along with the icon.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

TEST_F(Win32ProgramResources, ManifestAsksForPixelsUnscaledOnEveryMonitor) {
  // Resource type 24 is RT_MANIFEST, and id 1 is the manifest the system reads when it starts a
  // process.
  HRSRC found = FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  const char* text = static_cast<const char*>(LockResource(LoadResource(exe, found)));
  const std::string manifest(text, SizeofResource(exe, found));
  // The raw text is searched for both settings: the older dpiAware element, and the newer
  // dpiAwareness list, which names PerMonitorV2 first and PerMonitor as the fallback.
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
}

}  // namespace
}  // namespace daxo
