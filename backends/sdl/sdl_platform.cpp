#include "backends/sdl/sdl_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include <SDL_mixer.h>

#include "backends/common/keys.h"
#include "backends/sdl/key_codes.h"
#include "stage/scaler.h"
#include "stage/surface.h"

// Last: the X headers it brings define short macros (None, Bool, Status...).
#include <SDL_syswm.h>

namespace daxo {
namespace {

volatile std::sig_atomic_t g_close_signal = 0;

extern "C" void OnCloseSignal(int) { g_close_signal = 1; }

int16_t ShiftState(Uint16 mod) {
  return daxo::ShiftState((mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0);
}

}  // namespace

SdlPlatform::SdlPlatform() : lock_(InstanceLock::DefaultPath()) {
  // A close request from the terminal or the session ends the game the way
  // Escape does, so the display and the cursor are handed back.
  g_close_signal = 0;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

SdlPlatform::~SdlPlatform() {
  UnloadWindow();
  pads_.Stop();
  SDL_Quit();
}

void SdlPlatform::EnsureVideo() {
  if (video_) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
  // With no display, SDL falls back to drivers that show nothing; a game that runs
  // where nobody can see it or press Escape is a failure. Named on purpose, they are
  // what tests run on.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (!(chosen && *chosen) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(
        "cannot open the display: no display found (start the game from a desktop, or set DISPLAY for X11 "
        "or WAYLAND_DISPLAY for Wayland)");
  }
  video_ = true;
  SDL_ShowCursor(cursor_count_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
  pads_.Start();
}

uint32_t SdlPlatform::Milliseconds() {
  // Milliseconds since the system started, like the clock the game was made for.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void SdlPlatform::CreateMainWindow(const Image& icon, Surface& pic) {
  // The real window appears only when shown, so a second copy that ends at once
  // never flashes onto the screen.
  icon_ = &icon;
  pic_ = &pic;
}

void SdlPlatform::ShowWindow() {
  if (window_) return;
  EnsureVideo();
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
  const int w = mode.w > 0 ? mode.w : Surface::kWidth;
  const int h = mode.h > 0 ? mode.h : Surface::kHeight;
  if (windowed_) {
    const int k = WindowSize();
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Surface::kWidth * k,
                               Surface::kHeight * k, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  } else {
    window_ = SDL_CreateWindow(title_.c_str(), 0, 0, w, h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  }
  if (!window_) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  if (fullscreen_ && !windowed_) ApplyDisplayMode();
  if (icon_ && icon_->width > 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon_->pixels.data()), icon_->width,
                                                        icon_->height, 32, icon_->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
  frame_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pic_->image().pixels.data()), Surface::kWidth,
                                              Surface::kHeight, 32, Surface::kWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (!frame_) throw std::runtime_error(std::string("cannot wrap the stage: ") + SDL_GetError());
  SDL_RaiseWindow(window_);
  exposed_ = true;
  ChoosePresentation();
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
    display_fd_ = ConnectionNumber(info.info.x11.display);
#endif
}

void SdlPlatform::UnloadWindow() {
  if (window_ && fullscreen_) SDL_SetWindowFullscreen(window_, 0);
  if (frame_) SDL_FreeSurface(frame_);
  frame_ = nullptr;
  if (whole_texture_) SDL_DestroyTexture(whole_texture_);
  if (stage_texture_) SDL_DestroyTexture(stage_texture_);
  if (overlay_texture_) SDL_DestroyTexture(overlay_texture_);
  overlay_texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  whole_texture_ = stage_texture_ = nullptr;
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  display_fd_ = -1;
}

void SdlPlatform::ProcessMessages(WindowEvents& events) {
  if (g_close_signal) events.CloseRequested();
  // One look at the display a call: each look reads the connection, and a frame
  // wait makes two calls, which on an idle title is most of what the game does.
  // After a sleep on the connection that saw nothing arrive, there is nothing to read,
  // unless pads are plugged in: theirs come another way.
  if (video_ && (!quiet_ || pads_.any())) SDL_PumpEvents();
  quiet_ = false;
  SDL_Event e;
  while (video_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (e.type) {
      case SDL_KEYDOWN:  // automatic repeats arrive as further key-downs
      case SDL_KEYUP: DeliverKey(e, events); break;
      case SDL_QUIT: events.CloseRequested(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) events.CloseRequested();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          exposed_ = true;
        break;
      default: pads_.Handle(e, events); break;
    }
  }
  if (window_ && pic_ && (pic_->changed() || exposed_ || overlay_.Due())) Present();
  looked_ = video_;
}

// Alt+Enter switches between full screen and a window; neither key reaches the game.
void SdlPlatform::DeliverKey(const SDL_Event& e, WindowEvents& events) {
  const SDL_Keysym& k = e.key.keysym;
  const bool down = e.type == SDL_KEYDOWN;
  const int16_t key = VirtualKeyCode(k.sym, k.scancode);
  const int16_t code = down ? keyboard_.Down(key) : keyboard_.Up(key);
  const KeyOutcome out = alt_enter_.Key({down, code, ShiftState(k.mod)}, (k.mod & KMOD_ALT) != 0, e.key.repeat != 0);
  for (int i = 0; i < out.count; ++i) {
    const KeyEvent& key = out.keys[static_cast<size_t>(i)];
    if (key.down) {
      pads_.KeyboardDown(key.code);
      events.KeyDown(key.code, key.shift);
    } else {
      if (pads_.KeyboardUp(key.code)) events.KeyUp(key.code, key.shift);
    }
  }
  if (out.switch_display) SwitchDisplay();
}

void SdlPlatform::WaitMessage(uint32_t timeout_ms) { Wait(timeout_ms, -1); }

bool SdlPlatform::WaitMessageOr(uint32_t timeout_ms, intptr_t handle) {
  if (display_fd_ < 0 || handle < 0) return false;
  Wait(timeout_ms, static_cast<int>(handle));
  return true;
}

void SdlPlatform::Wait(uint32_t timeout_ms, int also) {
  // At most a tenth of a second at a time, so a close signal that does not cut the
  // sleep short is still seen at once.
  if (g_close_signal || !video_) return;
  const int timeout = static_cast<int>(timeout_ms > 100 ? 100 : timeout_ms);
  if (display_fd_ < 0) {
    SDL_WaitEventTimeout(nullptr, timeout);
    return;
  }
  // On X, sleep on the display connection itself. SDL's own wait wakes itself with
  // a message to the window over a second connection; when Escape arrives during
  // the wait, that message can reach the server after the window is destroyed, and
  // the X library ends the process with status 1 over it.
  // A look also sends what is queued for the server; right after the messages were
  // processed (and the frame presented, which waits for the server) there is nothing.
  if (!looked_) SDL_PumpEvents();
  looked_ = false;
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  pollfd watched[2] = {{display_fd_, POLLIN, 0}, {also, POLLIN, 0}};
  const int woken = poll(watched, also < 0 ? 1 : 2, timeout);
  quiet_ = woken == 0 || (woken > 0 && watched[0].revents == 0);  // an arrival alone leaves the display quiet
}

std::string SdlPlatform::ProgramFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : ".";
  SDL_free(base);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

std::vector<std::string> SdlPlatform::Describe() {
  std::string display = "display: ";
  const char* driver = video_ ? SDL_GetCurrentVideoDriver() : nullptr;
  display += driver ? driver : "none";
  SDL_DisplayMode desktop{};
  if (video_ && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
    display += ", desktop " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h);
  display += windowed_ ? ", in a window" : ", full screen";
  if (window_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    display += " of " + std::to_string(w) + "x" + std::to_string(h);
  }
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    display += std::string(", drawn by the renderer ") + info.name;
  } else if (window_) {
    display += ", drawn in the window's memory";
  }
  std::string sound = "sound: ";
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (audio_ && audio_->available() && Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    const char* audio_driver = SDL_GetCurrentAudioDriver();
    sound += std::string(audio_driver ? audio_driver : "?") + ", " + std::to_string(frequency) + " Hz, " +
             std::to_string(channels) + " channels";
  } else {
    sound += "none";
  }
  return {display, sound};
}

void SdlPlatform::ReportError(const std::string& message) { std::fprintf(stderr, "daxo: %s\n", message.c_str()); }

SdlAudio& SdlPlatform::Audio() {
  if (!audio_) audio_ = std::make_unique<SdlAudio>();
  return *audio_;
}

MusicDevice& SdlPlatform::Music() {
  if (!music_) {
    // A bare name is looked for where the game was started, then beside the program,
    // so the music plays however the game is started.
    std::vector<std::string> folders;
    if (char* here = getcwd(nullptr, 0)) {
      folders.emplace_back(here);
      free(here);
    }
    folders.push_back(ProgramFolder());
    music_ = std::make_unique<MusicDevice>(Audio(), std::move(folders));
  }
  return *music_;
}

bool SdlPlatform::PlaySoundFile(const std::string& name, uint32_t) {
  // The game names its effects with a leading backslash; here the separator is '/'.
  const size_t start = name.find_first_not_of("\\/");
  if (start == std::string::npos) return false;
  return Audio().PlayEffect(ProgramFolder() + "/" + name.substr(start));
}

void SdlPlatform::StopSound() { Audio().StopEffect(); }

void SdlPlatform::SetStatus(const std::string& status) {
  title_ = status.empty() ? "DAXO" : "DAXO - " + status;
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

uint32_t SdlPlatform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  return Music().SendCommand(command, answer, answer_size);
}

bool SdlPlatform::ExecuteMusicCommand(const std::string& command) {
  // Told on standard error, never in a box that holds up the game.
  return Music().ExecuteCommand(command, [this](const std::string& message) { ReportError(message); });
}

}  // namespace daxo

#if defined(__SANITIZE_ADDRESS__)
// The message bus and the X library keep some allocations until the process ends,
// by design; a sanitized run should fail on our own leaks only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
