#pragma once
// A platform with no real devices: a clock that advances only when read, scripted
// window events, a simulated display and simulated sound devices, and a record of
// every sound, music and display call. It serves the replay runner and the tests.
#include <deque>
#include <set>
#include <string>
#include <vector>
#include "backends/common/music_device.h"
#include "platform/platform.h"
#include "platform/random_source.h"

namespace daxo {

struct DisplayMode {
  uint32_t width = 0, height = 0, bits = 0;
  bool operator==(const DisplayMode&) const = default;
};

using VirtualEvent = WindowEvent;

class VirtualPlatform : public Platform {
 public:
  struct Options {
    uint32_t clock_start = 1000000;
    DisplayMode desktop{1024, 768, 32};
    std::vector<DisplayMode> modes{{1024, 768, 32}, {640, 480, 32}};
    std::set<std::string> missing;  // sound files that count as absent
    bool another_instance = false;
    std::string program_folder = "/opt/daxo";
  };

  VirtualPlatform() : VirtualPlatform(Options{}) {}
  explicit VirtualPlatform(Options options);
  // Its music device holds on to its own simulated piece: not to be copied.
  VirtualPlatform(const VirtualPlatform&) = delete;
  VirtualPlatform& operator=(const VirtualPlatform&) = delete;

  // Events for the next message batch, delivered in order.
  void QueueEvents(const std::vector<VirtualEvent>& events);

  // What happened since the last Take...(): the effect names (as given to the
  // game's effect call), the music command texts, and display changes / cursor calls.
  std::vector<std::string> TakeWav() { return Take(wav_); }
  std::vector<std::string> TakeMci() { return Take(mci_); }
  std::vector<std::string> TakeDisplay() { return Take(display_); }

  // The last event delivered (what ended the program, if anything did).
  const VirtualEvent* last_delivered() const { return delivered_any_ ? &last_delivered_ : nullptr; }
  DisplayMode current_mode() const { return current_; }
  int cursor_count() const { return cursor_count_; }
  bool window_shown() const { return shown_; }
  bool window_unloaded() const { return unloaded_; }
  uint32_t clock() const { return clock_; }
  void set_clock(uint32_t ms) { clock_ = ms; }
  int message_batches() const { return batches_; }
  int enumerations() const { return enumerations_; }
  int presents() const { return presents_; }
  int stops() const { return stops_; }
  std::vector<std::string> errors() const { return errors_; }

  uint32_t Milliseconds() override { return clock_++; }
  void CreateMainWindow(const Image& icon, Surface& pic) override;
  void ShowWindow() override { shown_ = true; }
  void UnloadWindow() override { unloaded_ = true; }
  void ProcessMessages(WindowEvents& events) override;
  void WaitMessage(uint32_t) override {}  // the clock moves only when read
  [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
  bool AnotherInstanceRunning() override { return options_.another_instance; }
  std::string ProgramFolder() override { return options_.program_folder; }
  void ReportError(const std::string& message) override { errors_.push_back(message); }
  int32_t ScreenCaps(int index) override;
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override;
  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override;
  int32_t ShowMouseCursor(bool show) override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  void StopSound() override { ++stops_; }
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;
  double Rnd() override;

 private:
  static std::vector<std::string> Take(std::vector<std::string>& v) {
    std::vector<std::string> out;
    out.swap(v);
    return out;
  }

  Options options_;
  uint32_t clock_;
  DisplayMode current_;
  std::deque<VirtualEvent> pending_;
  VirtualEvent last_delivered_;
  bool delivered_any_ = false;
  Surface* pic_ = nullptr;
  bool shown_ = false, unloaded_ = false;
  int cursor_count_ = 0;
  int batches_ = 0, presents_ = 0, enumerations_ = 0, stops_ = 0;
  std::vector<std::string> wav_, mci_, display_, errors_;
  // A simulated piece plays until it is stopped; one that counts as absent does not open.
  class Piece : public MusicPlayer {
   public:
    explicit Piece(const std::set<std::string>& missing) : missing_(missing) {}
    bool Load(const std::string& name) override { return missing_.count(name) == 0; }
    void Unload() override { playing_ = false; }
    bool Play() override { return playing_ = true; }
    bool Playing() override { return playing_; }
    void Stop() override { playing_ = false; }
    void Rewind() override {}

   private:
    const std::set<std::string>& missing_;
    bool playing_ = false;
  };
  Piece music_player_;
  MusicDevice music_;
  FixedSeedRandom random_;
};

}  // namespace daxo
