#include "backends/sdl/synth_music.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

namespace daxo {
namespace {

// The synthesizer's loudness, as the game's music has always been played: its
// default of 0.2 is far quieter than the effects.
constexpr float kGain = 1.2f;

// Larger than any piece of music: a file this big is something else.
constexpr std::streamsize kLargestPiece = 16 << 20;

// After its last message a piece still plays out for this long.
constexpr uint32_t kGraceMs = 2000;
// How often, in frames, the end of a piece looks whether a note still sounds.
constexpr int kEndingStep = 64;
constexpr int kSustain = 64, kSostenuto = 66;

std::atomic<int> g_fonts_loaded{0};

// The synthesizer's own messages stay out of the player's terminal; the last one
// of each thread is kept to say why a font would not load. A fixed buffer, since
// the sound card's thread must not allocate.
thread_local char t_last_message[256];

void KeepMessage(int, const char* message, void*) {
  std::strncpy(t_last_message, message ? message : "", sizeof t_last_message - 1);
  t_last_message[sizeof t_last_message - 1] = '\0';
}

void KeepLibraryMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  KeepMessage(0, message, nullptr);
}

void QuietSynthesizer() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, KeepMessage, nullptr);
    // The synthesizer's loader of other instrument formats reports through GLib.
    g_log_set_default_handler(KeepLibraryMessage, nullptr);
  });
}

struct FileIdentity {
  int64_t size = -1;
  int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace

struct SynthMusic::Piece {
  enum State { kReading, kReady, kBroken };
  std::string path;
  FileIdentity identity;
  std::atomic<State> state{kReading};
  MidiSequence sequence;  // complete once state is kReady
};

SynthMusic::SynthMusic(uint32_t sample_rate, std::vector<std::string> fonts, Report report)
    : sample_rate_(sample_rate), report_(std::move(report)) {
  QuietSynthesizer();
  loader_ = std::thread(&SynthMusic::LoaderThread, this, std::move(fonts));
}

SynthMusic::~SynthMusic() {
  {
    std::lock_guard lock(jobs_mutex_);
    quit_ = true;
  }
  jobs_ready_.notify_all();
  loader_.join();
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

int SynthMusic::FontsLoaded() { return g_fonts_loaded.load(); }

void SynthMusic::LoaderThread(std::vector<std::string> fonts) {
  settings_ = new_fluid_settings();
  if (settings_) {
    fluid_settings_setnum(settings_, "synth.sample-rate", static_cast<double>(sample_rate_));
    synth_ = new_fluid_synth(settings_);
  }
  if (!synth_) {
    report_("no music: the synthesizer could not be started");
    font_state_.store(FontState::kNone, std::memory_order_release);
  } else {
    fluid_synth_set_gain(synth_, kGain);
    bool loaded = false;
    for (size_t i = 0; i < fonts.size() && !loaded; ++i) {
      {
        std::lock_guard lock(jobs_mutex_);
        if (quit_) break;
      }
      t_last_message[0] = '\0';
      if (fluid_synth_sfload(synth_, fonts[i].c_str(), 1) != FLUID_FAILED) {
        font_ = fonts[i];
        loaded = true;
        ++g_fonts_loaded;
        break;
      }
      std::string line = "soundfont " + fonts[i] + " could not be loaded";
      if (t_last_message[0]) line += std::string(" (") + t_last_message + ")";
      line += i + 1 < fonts.size() ? "; trying the next" : "; the music stays silent";
      report_(line);
    }
    if (fonts.empty())
      report_(
          "no General MIDI soundfont found; the music stays silent (install timgm6mb-soundfont, "
          "or name a .sf2 file in DAXO_SOUNDFONT)");
    font_state_.store(loaded ? FontState::kLoaded : FontState::kNone, std::memory_order_release);
  }

  for (;;) {
    std::shared_ptr<Piece> piece;
    {
      std::unique_lock lock(jobs_mutex_);
      jobs_ready_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
      if (quit_) return;
      piece = std::move(jobs_.front());
      jobs_.pop_front();
    }
    ReadPiece(*piece);
    {
      std::lock_guard lock(jobs_mutex_);
      --unread_;
    }
    idle_.notify_all();
  }
}

void SynthMusic::ReadPiece(Piece& piece) {
  std::string error;
  std::vector<uint8_t> bytes;
  std::ifstream in(piece.path, std::ios::binary);
  if (in) {
    bytes.resize(static_cast<size_t>(kLargestPiece) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), kLargestPiece + 1);
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  if (!in && !in.eof()) {
    error = "cannot be read";
  } else if (bytes.size() > static_cast<size_t>(kLargestPiece)) {
    error = "is too large to be a piece of music";
  } else if (ParseMidiFile(bytes.data(), bytes.size(), sample_rate_, piece.sequence, error)) {
    piece.state.store(Piece::kReady, std::memory_order_release);
    return;
  }
  report_("music file " + piece.path + ": " + error + "; it stays silent");
  piece.state.store(Piece::kBroken, std::memory_order_release);
}

bool SynthMusic::Load(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!file) return false;
  const FileIdentity identity{static_cast<int64_t>(st.st_size),
                              static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};

  // A file read before is played from memory, unless it has changed since.
  std::shared_ptr<Piece>& known = pieces_[path];
  if (!known || known->identity != identity) {
    known = std::make_shared<Piece>();
    known->path = path;
    known->identity = identity;
    {
      std::lock_guard lock(jobs_mutex_);
      jobs_.push_back(known);
      ++unread_;
    }
    jobs_ready_.notify_one();
  }
  std::lock_guard lock(mutex_);
  piece_ = known;
  ++run_;
  playing_ = false;
  return true;
}

void SynthMusic::Unload() {
  std::lock_guard lock(mutex_);
  if (playing_) ++silence_;
  piece_.reset();
  ++run_;
  playing_ = false;
}

bool SynthMusic::Play() {
  std::lock_guard lock(mutex_);
  if (!piece_) return false;
  playing_ = true;
  return true;
}

bool SynthMusic::Playing() {
  std::lock_guard lock(mutex_);
  return piece_ && playing_ && finished_run_ != run_;
}

void SynthMusic::Stop() {
  std::lock_guard lock(mutex_);
  if (playing_ && finished_run_ != run_) ++silence_;  // a piece that has ended keeps its last notes
  playing_ = false;
}

void SynthMusic::Rewind() {
  std::lock_guard lock(mutex_);
  ++run_;
}

void SynthMusic::WaitUntilIdle() {
  while (font_state_.load(std::memory_order_acquire) == FontState::kLoading)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::unique_lock lock(jobs_mutex_);
  idle_.wait(lock, [&] { return unread_ == 0; });
}

std::string SynthMusic::font() const {
  return font_state_.load(std::memory_order_acquire) == FontState::kLoaded ? font_ : std::string();
}

void SynthMusic::Send(const MidiSequence& seq, const MidiEvent& e) {
  const int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, channel, e.data1); break;
    case 0x90: fluid_synth_noteon(synth_, channel, e.data1, e.data2); break;
    case 0xA0: fluid_synth_key_pressure(synth_, channel, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(synth_, channel, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(synth_, channel, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth_, channel, e.data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth_, channel, e.data1 | e.data2 << 7); break;
    case 0xF0:
      fluid_synth_sysex(synth_, reinterpret_cast<const char*>(seq.sysex.data() + e.sysex_at),
                        static_cast<int>(e.sysex_size), nullptr, nullptr, nullptr, 0);
      break;
    default: break;
  }
}

void SynthMusic::Render(int16_t* stereo, int frames) {
  bool playing, cut;
  {
    std::lock_guard lock(mutex_);
    if (run_ != card_run_) {
      card_run_ = run_;
      card_piece_ = piece_;
      position_ = 0;
      next_event_ = 0;
      card_finished_ = false;
      card_started_ = false;
      pedals_released_ = false;
      grace_end_ = kNoGrace;
    }
    cut = silence_ != card_silence_;
    card_silence_ = silence_;
    playing = playing_;
  }
  const FontState font = font_state_.load(std::memory_order_acquire);
  if (font == FontState::kLoading) {  // a piece waits for the font, from its beginning
    std::memset(stereo, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
    return;
  }
  // Without a font the pieces still keep their time, in silence.
  const bool sound = font == FontState::kLoaded;
  auto render = [&](int16_t* out, int count) {
    if (count <= 0) return;
    if (sound) {
      fluid_synth_write_s16(synth_, count, out, 0, 2, out, 1, 2);
    } else {
      std::memset(out, 0, static_cast<size_t>(count) * 2 * sizeof(int16_t));
    }
  };
  if (cut && sound) fluid_synth_all_sounds_off(synth_, -1);

  int done = 0;
  const Piece* piece = card_piece_.get();
  if (playing && piece && !card_finished_ && piece->state.load(std::memory_order_acquire) == Piece::kReady) {
    const MidiSequence& seq = piece->sequence;
    // Every run starts on a synthesizer as fresh as a new one.
    if (!card_started_ && sound) fluid_synth_system_reset(synth_);
    card_started_ = true;
    // Each message sounds at its own frame: render up to it, then send it.
    while (done < frames) {
      while (next_event_ < seq.events.size() && seq.events[next_event_].frame <= position_) {
        if (sound) Send(seq, seq.events[next_event_]);
        ++next_event_;
      }
      int count;
      if (position_ < seq.end_frame) {
        uint64_t until = seq.end_frame;
        if (next_event_ < seq.events.size()) until = std::min(until, seq.events[next_event_].frame);
        count = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames - done), until - position_));
      } else {
        // Past the last message the piece goes on while a note still sounds (held
        // pedals let go), then for a grace of two seconds that lets the echo fade,
        // and only then has it ended: the pause before the music starts again.
        if (sound && fluid_synth_get_active_voice_count(synth_) > 0) {
          if (!pedals_released_) {
            for (int channel = 0; channel < fluid_synth_count_midi_channels(synth_); ++channel) {
              fluid_synth_cc(synth_, channel, kSustain, 0);
              fluid_synth_cc(synth_, channel, kSostenuto, 0);
            }
            pedals_released_ = true;
          }
        } else if (grace_end_ == kNoGrace) {
          grace_end_ = position_ + uint64_t{sample_rate_} * kGraceMs / 1000;
        }
        if (grace_end_ != kNoGrace && position_ >= grace_end_) {
          card_finished_ = true;
          if (sound) fluid_synth_system_reset(synth_);
          break;
        }
        count = std::min(frames - done, kEndingStep);
      }
      render(stereo + 2 * done, count);
      position_ += static_cast<uint64_t>(count);
      done += count;
    }
    if (card_finished_) {
      std::lock_guard lock(mutex_);
      if (run_ == card_run_) finished_run_ = card_run_;
    }
  }
  render(stereo + 2 * done, frames - done);  // what still sounds after the piece, or between pieces
}

}  // namespace daxo
