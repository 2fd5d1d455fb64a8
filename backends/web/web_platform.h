#pragma once
// The browser's platform: a canvas the surface is copied to, keys from the page and
// its game controllers, a clock, and sound through Web Audio (played by the page: the
// effects, and the music pre-rendered from the same pieces). The game's own blocking
// frame loop runs unchanged: the frame wait sleeps through ASYNCIFY and hands the
// browser its turn.
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/music_device.h"
#include "backends/common/overlay_cache.h"
#include "backends/web/web_pads.h"
#include "platform/platform.h"
#include "platform/random_source.h"

namespace daxo {

// The page plays the piece; this asks it, one piece at a time.
class PageMusicPlayer : public MusicPlayer {
 public:
  bool Load(const std::string& path) override;
  void Unload() override;
  bool Play() override;
  bool Playing() override;
  void Stop() override;
  void Rewind() override;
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
  [[noreturn]] void EndProcess(int status) override;
  bool AnotherInstanceRunning() override { return false; }  // each page is a game of its own
  std::string ProgramFolder() override;
  void ReportError(const std::string& message) override;
  int32_t ScreenCaps(int index) override;
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override;
  int32_t ChangeDisplayMode(const DisplaySettings&, uint32_t) override { return 0; }
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  void StopSound() override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override { return random_.Next(); }
  void SetKeyMap(const KeyMap& map) override { keyboard_.SetMap(map); }
  void SetOverlay(StageOverlay* overlay) override { overlay_.Set(overlay); }

  // Tells the page of every pass of the frame loop: its number, the mode the game is
  // in, and whether the run stops there (pause-at).
  void PassDone(int pass, const std::string& mode, bool paused);

  // From the page's key handlers: a key of the keyboard, by its place, as the
  // player's layout makes it.
  void KeyboardKey(bool down, int16_t key, int16_t shift) {
    QueueKey(down, down ? keyboard_.Down(key) : keyboard_.Up(key), shift);
  }
  void QueueKey(bool down, int16_t code, int16_t shift);
  // The page lost the keyboard: its key-ups go elsewhere, so every key held is let go,
  // and what the pads hold.
  void ReleaseHeldKeys();

 private:
  struct Key {
    bool down;
    int16_t code, shift;
  };
  void Present();
  // The layer over the stage, on a canvas of its own at the screen's resolution.
  void PresentLayer();

  std::deque<Key> keys_;
  std::bitset<256> held_;  // by key code, as queued
  MappedKeyboard keyboard_;
  OverlayCache overlay_;
  std::vector<uint8_t> layer_rgba_;  // the layer as the canvas takes it: straight R, G, B, A bytes
  bool layer_shown_ = false;
  bool release_pads_ = false;  // at the next look, after the keys queued before it
  WebPads pads_;
  Surface* pic_ = nullptr;
  std::vector<uint8_t> rgba_;  // the surface as the canvas takes it: R, G, B, A bytes
  int cursor_count_ = 0;
  PageMusicPlayer music_player_;
  MusicDevice music_;
  FixedSeedRandom random_;
};

// Tells the page the game has ended, with its exit status and what went wrong, if anything.
void TellPageGameEnded(int status, const std::string& message);
// Tells the page which fighters the computer plays, as "2:normal" or "1:easy,2:hard";
// empty when two people play.
void TellPageOpponent(const std::string& sides);
// Tells the page who won the last match: 1 or 2, 3 for a draw.
void TellPageWinner(int winner);
// Tells the page, in the player's words, who plays whom against the computer (empty
// when two people play) and who won the match that ended last (empty once the next
// has started).
void TellPageComputerNews(const std::string& who, const std::string& won);

}  // namespace daxo
