#pragma once
// The browser's platform: a canvas the surface is copied to, keys from the page,
// a clock, effects through Web Audio (played by the page), a music device that
// keeps time without sound for now. The game's own blocking frame loop runs
// unchanged: the frame wait sleeps through ASYNCIFY and hands the browser its turn.
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backends/sdl/music_device.h"
#include "platform/platform.h"
#include "platform/random_source.h"

namespace daxo {

// A piece "plays" from Play until it is stopped: no sound yet, but the game's
// music commands and its looping behave as with a real piece.
class SilentMusicPlayer : public MusicPlayer {
 public:
  bool Load(const std::string&) override { return loaded_ = true; }
  void Unload() override { loaded_ = playing_ = false; }
  bool Play() override { return playing_ = loaded_; }
  bool Playing() override { return playing_; }
  void Stop() override { playing_ = false; }
  void Rewind() override {}

 private:
  bool loaded_ = false, playing_ = false;
};

class WebPlatform : public Platform {
 public:
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  uint32_t Milliseconds() override;
  void CreateMainWindow(const Image& icon, Surface& pic) override;
  void ShowWindow() override;
  void UnloadWindow() override;
  void ProcessMessages(WindowEvents& events) override;
  void WaitMessage(uint32_t timeout_ms) override;
  [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
  bool AnotherInstanceRunning() override { return false; }  // each page is a game of its own
  std::string ProgramFolder() override;
  void ReportError(const std::string& message) override;
  int32_t ScreenCaps(int index) override;
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override;
  int32_t ChangeDisplayMode(const DisplaySettings&, uint32_t) override { return 0; }
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override { return random_.Next(); }

  // From the page's key handlers.
  void QueueKey(bool down, int16_t code, int16_t shift);
  // The page lost the keyboard: its key-ups go elsewhere, so every key held is let go.
  void ReleaseHeldKeys();

 private:
  struct Key {
    bool down;
    int16_t code, shift;
  };
  void Present();

  std::deque<Key> keys_;
  std::bitset<256> held_;  // by key code, as queued
  Surface* pic_ = nullptr;
  std::vector<uint8_t> rgba_;  // the surface as the canvas takes it: R, G, B, A bytes
  int cursor_count_ = 0;
  SilentMusicPlayer music_player_;
  MusicDevice music_;
  FixedSeedRandom random_;
};

// Tells the page the game has ended, with its exit status.
void TellPageGameEnded(int status);

}  // namespace daxo
