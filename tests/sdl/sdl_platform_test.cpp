// The real platform on SDL's off-screen video driver: the program's start-up,
// frame loop and shut-down run as they do on a screen, and every way out hands
// the cursor back and closes the window before the program ends.
#include "backends/sdl/sdl_platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/frame_loop.h"
#include "stage/surface.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

// Points SDL at the off-screen video and dummy audio drivers, and gives each test its own
// temporary folder as XDG_RUNTIME_DIR, so the instance lock it takes never meets a running game's
// lock; TearDown deletes that folder.
class HeadlessSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp replaces the Xs in place, so after the call the buffer holds the created folder's
    // path; it is copied into runtime_ before the buffer goes out of scope.
    char pattern[] = "/tmp/daxo-sdl-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);  // a lock of our own
  }
  void TearDown() override { fs::remove_all(runtime_); }

  std::string runtime_;
};

// Puts the event on SDL's own queue, so the next ProcessMessages reads it as a typed key. The
// symbol, place, modifiers and repeat flag are all set because the code mapping may look at any of
// them. A failed ASSERT here ends only this helper.
void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode place, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = place;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Logs each key as its numeric code, in order, so one comparison checks both the codes and the
// sequence.
class Recorder : public WindowEvents {
 public:
  void KeyDown(int16_t key, int16_t) override { log.push_back("down " + std::to_string(key)); }
  void KeyUp(int16_t key, int16_t) override { log.push_back("up " + std::to_string(key)); }
  void CloseRequested() override { log.push_back("close"); }
  std::vector<std::string> log;
};

// Shift and Caps Lock leave Q at 81, and the repeated press still arrives. Keypad 3 gives 99,
// which is 96 for Keypad0 plus 3.
TEST_F(HeadlessSdl, KeysReachTheHandlersAsVirtualKeyCodesWithEveryRepeat) {
  SdlPlatform sys;
  const Image stage(Surface::kWidth, Surface::kHeight);
  const Image icon;
  Surface pic(stage);
  sys.CreateMainWindow(icon, pic);
  sys.ShowWindow();
  PushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT | KMOD_CAPS);
  PushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT | KMOD_CAPS, 1);
  PushKey(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS);
  PushKey(SDL_KEYDOWN, SDLK_KP_3, SDL_SCANCODE_KP_3);
  PushKey(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
  Recorder events;
  sys.ProcessMessages(events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"down 81", "down 81", "up 81", "down 99", "down 112"}));
}

// The real platform, with a hook into the message processing and a log of the
// steps a shut-down must take.
class WatchedSdl : public SdlPlatform {
 public:
  // The third batch runs the injected action once, before the real processing, so any event it
  // pushes is read in that same batch. Past 300 batches it throws, so a loop that never ends fails
  // instead of hanging.
  void ProcessMessages(WindowEvents& events) override {
    if (++batches == 3 && inject) inject();  // on the title screen
    if (batches > 300) throw std::runtime_error("the program did not end");
    SdlPlatform::ProcessMessages(events);
  }
  int32_t ShowMouseCursor(bool show) override {
    log.push_back(show ? "cursor show" : "cursor hide");
    return SdlPlatform::ShowMouseCursor(show);
  }
  void UnloadWindow() override {
    log.push_back("unload window");
    SdlPlatform::UnloadWindow();
  }
  // Only logs, without calling the base, so the test can check the report's text and where it
  // comes in the log.
  void ReportError(const std::string& message) override { log.push_back("report " + message); }

  std::function<void()> inject;
  int batches = 0;
  std::vector<std::string> log;
};

// One way out: its name for the test and PrintTo, the action injected on the title screen, the
// status RunForm1 must return, and the shut-down log it must leave.
struct Ending {
  const char* name;
  std::function<void()> inject;
  int status;
  std::vector<std::string> log;
};

void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class ProgramEndTest : public HeadlessSdl, public ::testing::WithParamInterface<Ending> {};

TEST_P(ProgramEndTest, HandsTheScreenBackAndEnds) {
  const Ending& c = GetParam();
  WatchedSdl sys;
  sys.inject = c.inject;
  Game game(sys, Pictures::BuiltIn());
  EXPECT_EQ(RunForm1(game), c.status);
  EXPECT_EQ(sys.log, c.log);
  // Whatever the way out, SDL's cursor must be visible again afterwards.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_GE(sys.batches, 3);
}

// Cursor hidden at start-up, shown again, and only then the window unloaded.
const std::vector<std::string> kClean = {"cursor hide", "cursor show", "unload window"};

// e.window.event matters only for SDL_WINDOWEVENT; for SDL_QUIT it stays 0.
void PushEvent(Uint32 type, Uint8 window_event = 0) {
  SDL_Event e{};
  e.type = type;
  e.window.event = window_event;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Each signal is raised from inside a batch and must end the game like Escape, with status 0 and
// the same clean log.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramEndTest,
    ::testing::Values(Ending{"Escape", [] { PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }, 0, kClean},
                      Ending{"WindowClose", [] { PushEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE); }, 0, kClean},
                      Ending{"Quit", [] { PushEvent(SDL_QUIT); }, 0, kClean},
                      Ending{"Sigterm", [] { std::raise(SIGTERM); }, 0, kClean},
                      Ending{"Sigint", [] { std::raise(SIGINT); }, 0, kClean},
                      Ending{"Sighup", [] { std::raise(SIGHUP); }, 0, kClean},
                      // A fault inside the loop: the player gets the screen back before the report.
                      Ending{"RunTimeError",
                             [] { throw std::runtime_error("bad picture"); },
                             1,
                             {"cursor hide", "cursor show", "unload window", "report run-time error: bad picture"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace daxo
