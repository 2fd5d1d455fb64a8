// A game controller for the X tests, plugged into the real daxo from outside: loaded
// with LD_PRELOAD, it sits in front of SDL_Init and SDL_InitSubSystem, and once the
// program has the joystick subsystem up it attaches one virtual game controller (once
// in the process's life) and presses its buttons on a thread of its own, at the times
// the plan in DAXO_TEST_PAD gives.
//
//   DAXO_TEST_PAD="2000 south down;2300 south up;4000 west down;6000 west up"
//
// Steps are separated by ';', each "MILLISECONDS BUTTON down|up", the milliseconds
// counted from the attachment and never decreasing. A button is named by its place,
// south, east, west or north, or by SDL's own name (start, back, guide, dpup, dpdown,
// dpleft, dpright, leftshoulder, rightshoulder, leftstick, rightstick). No plan: the
// pad is attached and never pressed. A plan that cannot be read ends the program at
// once, with a message on standard error.
//
// With DAXO_TEST_PAD_LOG naming a file, every step is written there as it is done
// ("2003 south down", its actual time), and "done" after the last: the test knows
// the plan is over, and a failure shows what the pad did and when.
//
// The presses stop for good when the program quits the joystick or controller
// subsystem (or all of SDL), which closes the pad under the thread.
//
// In a sanitized program the sanitizer's runtime must be loaded first:
//   LD_PRELOAD="/path/to/libasan.so.N:/path/to/libdaxo-virtual-pad.so"
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Step {
  long ms;
  SDL_GameControllerButton button;
  bool down;
  std::string text;
};

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "daxo-virtual-pad: DAXO_TEST_PAD: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

SDL_GameControllerButton ButtonNamed(const std::string& name) {
  // By place, the way the game's controls are given; SDL calls them A, B, X and Y.
  if (name == "south") return SDL_CONTROLLER_BUTTON_A;
  if (name == "east") return SDL_CONTROLLER_BUTTON_B;
  if (name == "west") return SDL_CONTROLLER_BUTTON_X;
  if (name == "north") return SDL_CONTROLLER_BUTTON_Y;
  // Letters would be ambiguous next to the places: only SDL's longer names.
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID || name.size() == 1) Refuse("no button named \"" + name + "\"");
  return b;
}

std::vector<Step> ReadPlan(const char* text) {
  std::vector<Step> plan;
  if (!text) return plan;
  std::stringstream all(text);
  std::string part;
  while (std::getline(all, part, ';')) {
    std::stringstream words(part);
    std::string ms, button, way, extra;
    if (!(words >> ms)) continue;  // an empty step, as after a last ';'
    if (!(words >> button >> way) || (words >> extra))
      Refuse("\"" + part + "\" is not \"MILLISECONDS BUTTON down|up\"");
    char* end = nullptr;
    const long at = std::strtol(ms.c_str(), &end, 10);
    if (*end || at < 0) Refuse("\"" + ms + "\" is not a number of milliseconds");
    if (!plan.empty() && at < plan.back().ms) Refuse("\"" + part + "\" comes before the step ahead of it");
    if (way != "down" && way != "up") Refuse("\"" + way + "\" is neither down nor up");
    plan.push_back({at, ButtonNamed(button), way == "down", button + " " + way});
  }
  return plan;
}

// Guards `alive`: a step is done only while the pad is still open, and the quit
// wrappers wait for a step under way before SDL closes the pad.
std::mutex g_lock;
bool g_alive = false;
bool g_attached = false;
SDL_Joystick* g_pad = nullptr;

void Log(FILE* log, const std::string& line) {
  if (!log) return;
  std::fprintf(log, "%s\n", line.c_str());
  std::fflush(log);
}

void Play(std::vector<Step> plan, std::chrono::steady_clock::time_point attached) {
  FILE* log = nullptr;
  if (const char* path = std::getenv("DAXO_TEST_PAD_LOG"); path && *path) log = std::fopen(path, "w");
  for (const Step& s : plan) {
    std::this_thread::sleep_until(attached + std::chrono::milliseconds(s.ms));
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_alive) {
      Log(log, "closed before " + std::to_string(s.ms) + " " + s.text);
      break;
    }
    if (SDL_JoystickSetVirtualButton(g_pad, s.button, s.down ? SDL_PRESSED : SDL_RELEASED) != 0) {
      Log(log, "failed " + s.text + ": " + SDL_GetError());
      continue;
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - attached);
    Log(log, std::to_string(now.count()) + " " + s.text);
  }
  Log(log, "done");
  if (log) std::fclose(log);
}

void AttachOnce() {
  if (g_attached || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  g_attached = true;  // first, in case SDL comes back through the wrappers
  std::vector<Step> plan = ReadPlan(std::getenv("DAXO_TEST_PAD"));

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x1234;
  desc.product_id = 0x0001;
  desc.name = "daxo test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
  if (!pad) {
    std::fprintf(stderr, "daxo-virtual-pad: no virtual pad: %s\n", SDL_GetError());
    return;
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_pad = pad;
    g_alive = true;
  }
  std::thread(Play, std::move(plan), std::chrono::steady_clock::now()).detach();
}

void Closing(Uint32 flags) {
  if (!(flags & (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER))) return;
  std::lock_guard<std::mutex> hold(g_lock);
  g_alive = false;
}

template <typename F>
F Real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    std::fprintf(stderr, "daxo-virtual-pad: no %s after this library\n", name);
    std::_Exit(2);
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
  static const auto real = Real<int (*)(Uint32)>("SDL_Init");
  const int result = real(flags);
  if (result == 0) AttachOnce();
  return result;
}

int SDL_InitSubSystem(Uint32 flags) {
  static const auto real = Real<int (*)(Uint32)>("SDL_InitSubSystem");
  const int result = real(flags);
  if (result == 0) AttachOnce();
  return result;
}

// Quitting one user of the joystick subsystem may close it, and the pad with it.
void SDL_QuitSubSystem(Uint32 flags) {
  static const auto real = Real<void (*)(Uint32)>("SDL_QuitSubSystem");
  Closing(flags);
  real(flags);
}

void SDL_Quit(void) {
  static const auto real = Real<void (*)(void)>("SDL_Quit");
  Closing(SDL_INIT_JOYSTICK);
  real();
}

}  // extern "C"
