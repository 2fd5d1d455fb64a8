#pragma once
// The music: one synthesizer with one soundfont for the whole run, loaded on a
// thread of its own, and pieces read on that thread too. The frame loop only
// switches, starts and stops pieces, so nothing it does waits for a file or a font.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/music_device.h"
#include "backends/sdl/midi_file.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace daxo {

class SynthMusic : public MusicPlayer {
 public:
  using Report = std::function<void(const std::string& line)>;

  // Starts loading the first of `fonts` that loads, for output at `sample_rate`.
  // `report` is told, from the loading thread, of each font and piece that fails.
  SynthMusic(uint32_t sample_rate, std::vector<std::string> fonts, Report report);
  ~SynthMusic() override;
  SynthMusic(const SynthMusic&) = delete;
  SynthMusic& operator=(const SynthMusic&) = delete;

  // The frame loop's side; each returns at once.
  bool Load(const std::string& path) override;  // false: the file cannot be opened
  void Unload() override;
  bool Play() override;
  // True from Play until the piece has been heard to its end. A piece still being
  // read, one waiting for the soundfont, and one that could not be read (silent)
  // all count as playing, so they are not restarted over and over.
  bool Playing() override;
  void Stop() override;
  void Rewind() override;

  // The sound card's side: the next `frames` frames of 16-bit stereo.
  void Render(int16_t* stereo, int frames);

  // Blocks until the soundfont has loaded (or every one has failed) and every piece
  // opened so far has been read; for tests and benchmarks.
  void WaitUntilIdle();
  // The font in use, or empty: none loaded.
  std::string font() const;
  // Soundfonts loaded by every SynthMusic of this process.
  static int FontsLoaded();

 private:
  struct Piece;
  enum class FontState { kLoading, kLoaded, kNone };

  void LoaderThread(std::vector<std::string> fonts);
  void ReadPiece(Piece& piece);
  void Send(const MidiSequence& seq, const MidiEvent& e);

  const uint32_t sample_rate_;
  const Report report_;

  // Written by the loader until the font is settled, then the sound card's alone.
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::atomic<FontState> font_state_{FontState::kLoading};
  std::string font_;  // set before font_state_ leaves kLoading

  // Pieces to read, for the loader.
  std::mutex jobs_mutex_;
  std::condition_variable jobs_ready_;
  std::deque<std::shared_ptr<Piece>> jobs_;
  int unread_ = 0;  // pieces opened and not yet read
  std::condition_variable idle_;
  bool quit_ = false;

  // What the frame loop asked for; the sound card looks at it once a buffer.
  std::mutex mutex_;
  std::shared_ptr<Piece> piece_;
  uint64_t run_ = 0;  // a new run plays the piece from its beginning
  bool playing_ = false;
  uint64_t silence_ = 0;  // a stop cuts off the sound
  uint64_t finished_run_ = ~uint64_t{0};  // the run the sound card heard to its end

  // The frame loop's own: pieces read before, by path, so the same file is read once.
  std::map<std::string, std::shared_ptr<Piece>> pieces_;

  // The sound card's own.
  std::shared_ptr<Piece> card_piece_;
  uint64_t card_run_ = ~uint64_t{0};
  uint64_t card_silence_ = 0;
  uint64_t position_ = 0;  // frames into the run
  size_t next_event_ = 0;
  bool card_finished_ = false;
  bool card_started_ = false;
  bool pedals_released_ = false;
  static constexpr uint64_t kNoGrace = ~uint64_t{0};
  uint64_t grace_end_ = kNoGrace;

  std::thread loader_;  // last: it starts once everything above is in place
};

}  // namespace daxo
