#pragma once
// The real platform: an SDL2 window, keyboard, clock and presentation.
#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/common/alt_enter.h"
#include "backends/common/music_device.h"
#include "backends/common/overlay_cache.h"
#include "backends/sdl/instance_lock.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_pads.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "stage/scaler.h"

namespace daxo {

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  uint32_t Milliseconds() override;
  void CreateMainWindow(const Image& icon, Surface& pic) override;
  void ShowWindow() override;
  void UnloadWindow() override;
  void ProcessMessages(WindowEvents& events) override;
  void WaitMessage(uint32_t timeout_ms) override;
  // On X only: SDL's own wait cannot watch a descriptor of ours.
  bool WaitMessageOr(uint32_t timeout_ms, intptr_t handle) override;
  [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
  // Asked before the display is opened, so a second copy never touches it.
  bool AnotherInstanceRunning() override { return lock_.HeldElsewhere(); }
  std::string ProgramFolder() override;
  void ReportError(const std::string& message) override;
  int32_t ScreenCaps(int index) override;
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override;
  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override;
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  void StopSound() override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override { return random_.Next(); }
  void SetKeyMap(const KeyMap& map) override { keyboard_.SetMap(map); }
  void SetOverlay(StageOverlay* overlay) override { overlay_.Set(overlay); }

  // Play in a window rather than full screen, from the start; `remember` is told of
  // each switch the player makes with Alt+Enter.
  void SetWindowed(bool windowed, std::function<void(bool windowed)> remember);
  // What the window's title says beside the game's name; empty: the name alone.
  void SetStatus(const std::string& status);

  // What this run plays on, in a few lines ("display: x11, ...", "sound: ...").
  std::vector<std::string> Describe();

  // When the first frame reached the window, for the frame report; none yet: empty.
  std::optional<std::chrono::steady_clock::time_point> first_present() const { return first_present_; }

 private:
  // Opens the display on first use.
  void EnsureVideo();
  void Present();
  // Opens the sound device on first use; a second copy that ends at once never does.
  SdlAudio& Audio();
  MusicDevice& Music();
  // Puts the window into the chosen display mode, or back onto the desktop, or
  // into a window of its own.
  void ApplyDisplayMode();
  void DeliverKey(const SDL_Event& key, WindowEvents& events);
  void ChoosePresentation();
  // One frame on the screen, drawn by the renderer or into the window's memory;
  // false: there was nowhere to draw it.
  bool PresentRendered();
  bool PresentInMemory();
  // The overlay's inked rows over `dest`, the stage's top left, `pitch` pixels a row.
  void BlendRuns(const uint32_t* layer, int width, uint32_t* dest, int pitch) const;
  void SwitchDisplay();
  int WindowSize() const;  // the whole factor of a new window
  void Wait(uint32_t timeout_ms, int also);

  InstanceLock lock_;
  FixedSeedRandom random_;
  const Image* icon_ = nullptr;
  Surface* pic_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::string title_ = "DAXO";
  SDL_Surface* frame_ = nullptr;  // wraps the surface's pixels, no copy
  bool video_ = false;
  int display_fd_ = -1;  // the X connection, where the frame wait sleeps
  bool exposed_ = false;
  bool windowed_ = false;
  std::function<void(bool)> remember_;
  AltEnter alt_enter_;
  MappedKeyboard keyboard_;
  StageScaler scaler_;
  SDL_Renderer* renderer_ = nullptr;  // null: the stage is drawn into the window's memory
  SDL_Texture* stage_texture_ = nullptr;
  SDL_Texture* whole_texture_ = nullptr;  // the stage enlarged by a whole factor
  OverlayCache overlay_;
  SDL_Texture* overlay_texture_ = nullptr;
  bool overlay_texture_fresh_ = false;  // the texture holds the overlay's pixels
  std::vector<uint32_t> composed_;  // the stage with the overlay, where the window's memory has another layout
  int whole_factor_ = 0;
  bool looked_ = false;  // the display was just read, with nothing sent since
  bool quiet_ = false;  // ... or slept on, and nothing came
  int cursor_count_ = 0;
  bool fullscreen_ = false;  // the game's display mode is chosen
  SDL_DisplayMode game_mode_{};  // ... and this is it
  SdlPads pads_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<MusicDevice> music_;
  std::optional<std::chrono::steady_clock::time_point> first_present_;
};

}  // namespace daxo
