#include "backends/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "backends/common/display_fields.h"
#include "backends/common/keys.h"
#include "backends/common/sound_files.h"
#include "backends/web/key_codes.h"
#include "stage/blend.h"
#include "stage/surface.h"

// The page's side of the platform, in web_platform.js.
extern "C" {
void daxo_present(const uint8_t* rgba, int width, int height);
void daxo_layer_size(int* size);
void daxo_present_layer(const uint8_t* rgba, int width, int height);
void daxo_set_cursor(int visible);
int daxo_play_effect(const char* name);
void daxo_stop_effect();
int daxo_music(int op, const char* name);
void daxo_pass_done(int pass, const char* mode, int paused);
int daxo_page_hidden();
void daxo_wait(uint32_t ms);
void daxo_game_ended(int status, const char* message);
void daxo_opponent(const char* sides);
void daxo_winner(int winner);
void daxo_computer_news(const char* who, const char* won);
}

namespace daxo {
namespace {

// The program's folder in the page's file system: the pictures are there.
constexpr const char* kFolder = "/daxo";

constexpr int kPixels = Surface::kWidth * Surface::kHeight;
// How often a hidden page looks again.
constexpr uint32_t kIdleLookMs = 100;

// What the page's music player is asked (daxoMusic in audio.js).
enum MusicOp { kLoad = 0, kUnload, kPlay, kPlaying, kStop, kRewind };

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  const int16_t code = WebVirtualKey(std::string_view(e->code));
  if (code == kNoKey) return EM_FALSE;  // not the game's: the browser keeps it
  static_cast<WebPlatform*>(user)->KeyboardKey(type == EMSCRIPTEN_EVENT_KEYDOWN, code,
                                               ShiftState(e->shiftKey, e->ctrlKey, e->altKey));
  return EM_FALSE;  // the page decides which keys the browser must not act on
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebPlatform*>(user)->ReleaseHeldKeys();
  return EM_FALSE;
}

// "/daxo/TITLE.MID" -> "TITLE": the page's name for the piece.
std::string PieceName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

// The page answers every piece the game opens, even one whose sound did not arrive:
// it then "plays" in silence, so the game runs the same with sound and without.
bool PageMusicPlayer::Load(const std::string& path) { return daxo_music(kLoad, PieceName(path).c_str()) != 0; }
void PageMusicPlayer::Unload() { daxo_music(kUnload, nullptr); }
bool PageMusicPlayer::Play() { return daxo_music(kPlay, nullptr) != 0; }
bool PageMusicPlayer::Playing() { return daxo_music(kPlaying, nullptr) != 0; }
void PageMusicPlayer::Stop() { daxo_music(kStop, nullptr); }
void PageMusicPlayer::Rewind() { daxo_music(kRewind, nullptr); }

// The page plays the pieces from the music rendered at build time: every piece of the
// game's is there to open, by its name.
WebPlatform::WebPlatform()
    : rgba_(static_cast<size_t>(kPixels) * 4), music_(music_player_, [](const std::string& name) {
        for (const char* piece : kMusicFiles)
          if (name == piece) return name;
        return std::string();
      }) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
}

WebPlatform::~WebPlatform() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

uint32_t WebPlatform::Milliseconds() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

void WebPlatform::CreateMainWindow(const Image&, Surface& pic) { pic_ = &pic; }

void WebPlatform::ShowWindow() { Present(); }

void WebPlatform::UnloadWindow() { pic_ = nullptr; }

void WebPlatform::EndProcess(int status) {
  TellPageGameEnded(status, "");
  // The page stays; the program and everything on its stack end here.
  emscripten_force_exit(status);
}

void WebPlatform::QueueKey(bool down, int16_t code, int16_t shift) {
  if (code < 0 || code >= static_cast<int16_t>(held_.size())) return;
  held_[static_cast<size_t>(code)] = down;
  keys_.push_back({down, code, shift});
}

void WebPlatform::ReleaseHeldKeys() {
  keyboard_.Reset();
  for (size_t code = 0; code < held_.size(); ++code) {
    if (held_[code]) QueueKey(false, static_cast<int16_t>(code), 0);
  }
  release_pads_ = true;
}

void WebPlatform::ProcessMessages(WindowEvents& events) {
  while (!keys_.empty()) {
    const Key k = keys_.front();
    keys_.pop_front();
    // A key a pad also holds goes up for the game only when both have let go.
    if (k.down) {
      pads_.KeyboardDown(k.code);
      events.KeyDown(k.code, k.shift);
    } else {
      if (pads_.KeyboardUp(k.code)) events.KeyUp(k.code, k.shift);
    }
  }
  if (std::exchange(release_pads_, false)) pads_.Release(events);
  pads_.Look(events);
  if (pic_ && pic_->changed()) Present();
  if (overlay_.Due()) PresentLayer();
}

void WebPlatform::PresentLayer() {
  int size[2] = {0, 0};
  daxo_layer_size(size);
  bool repainted = false;
  const uint32_t* layer = overlay_.For(size[0], size[1], &repainted);
  if (!layer) {
    if (layer_shown_) daxo_present_layer(nullptr, 0, 0);
    layer_shown_ = false;
  } else {
    if (repainted || !layer_shown_) {
      const size_t n = static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]);
      layer_rgba_.resize(n * 4);
      uint8_t* out = layer_rgba_.data();
      for (size_t i = 0; i < n; ++i, out += 4) {
        const uint32_t p = Unpremultiplied(layer[i]);
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out[3] = static_cast<uint8_t>(p >> 24);
      }
      daxo_present_layer(layer_rgba_.data(), size[0], size[1]);
    }
    layer_shown_ = true;
  }
  overlay_.Presented();
}

void WebPlatform::PassDone(int pass, const std::string& mode, bool paused) {
  daxo_pass_done(pass, mode.c_str(), paused ? 1 : 0);
}

void WebPlatform::Present() {
  if (!pic_) return;
  const std::vector<uint32_t>& pixels = pic_->image().pixels;
  uint8_t* out = rgba_.data();
  for (int i = 0; i < kPixels; ++i, out += 4) {
    const uint32_t p = pixels[static_cast<size_t>(i)];
    out[0] = static_cast<uint8_t>(p >> 16);
    out[1] = static_cast<uint8_t>(p >> 8);
    out[2] = static_cast<uint8_t>(p);
    out[3] = 255;
  }
  daxo_present(rgba_.data(), Surface::kWidth, Surface::kHeight);
  pic_->mark_shown();
}

void WebPlatform::WaitMessage(uint32_t timeout_ms) {
  // Key events arrive only while the browser has its turn, so the wait always
  // yields. A key does not cut it short: it is seen at the end of the wait, which
  // in a match is one frame.
  daxo_wait(timeout_ms);
  // A hidden page pauses the game. The frame wait measures from the end of the last
  // pass, so coming back runs one pass at once and then keeps time: no burst of
  // frames to catch up.
  while (daxo_page_hidden()) emscripten_sleep(kIdleLookMs);
}

std::string WebPlatform::ProgramFolder() { return kFolder; }

void WebPlatform::ReportError(const std::string& message) { std::fprintf(stderr, "daxo: %s\n", message.c_str()); }

int32_t WebPlatform::ScreenCaps(int index) {
  switch (index) {
    case kHorzRes: return Surface::kWidth;
    case kVertRes: return Surface::kHeight;
    case kBitsPixel: return 32;
    default: return 0;
  }
}

// One mode, the canvas's own, so the game's mode search finds it at once.
int32_t WebPlatform::EnumDisplayMode(int32_t mode_number, DisplaySettings& record) {
  if (mode_number != 0) return 0;
  record.dmFields = kFieldsOfAMode;
  record.dmBitsPerPel = 32;
  record.dmPelsWidth = Surface::kWidth;
  record.dmPelsHeight = Surface::kHeight;
  record.dmDisplayFrequency = 60;
  record.mode_id = 0;
  return 1;
}

int32_t WebPlatform::ShowMouseCursor(bool show) {
  cursor_count_ += show ? 1 : -1;
  daxo_set_cursor(cursor_count_ >= 0 ? 1 : 0);
  return cursor_count_;
}

bool WebPlatform::PlaySoundFile(const std::string& name, uint32_t) {
  // The game names its effects with a leading backslash; the page knows them by name.
  const size_t start = name.find_first_not_of("\\/");
  if (start == std::string::npos) return false;
  return daxo_play_effect(name.substr(start).c_str()) != 0;
}

void WebPlatform::StopSound() { daxo_stop_effect(); }

uint32_t WebPlatform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  return music_.SendCommand(command, answer, answer_size);
}

bool WebPlatform::ExecuteMusicCommand(const std::string& command) {
  return music_.ExecuteCommand(command, [this](const std::string& message) { ReportError(message); });
}

void TellPageGameEnded(int status, const std::string& message) { daxo_game_ended(status, message.c_str()); }

void TellPageOpponent(const std::string& sides) { daxo_opponent(sides.c_str()); }

void TellPageWinner(int winner) { daxo_winner(winner); }

void TellPageComputerNews(const std::string& who, const std::string& won) {
  daxo_computer_news(who.c_str(), won.c_str());
}

}  // namespace daxo
