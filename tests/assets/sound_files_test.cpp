// The five sound files: present under the exact names the game opens, well
// formed, of the right lengths, and byte for byte what the generator makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/sounds/generate/sound_set.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Sounds are read from assets/sounds in the source tree.
const fs::path kSoundDir = fs::path(DAXO_SOURCE_DIR) / "assets" / "sounds";

// A file that cannot be opened yields no bytes, which the parsers' size checks then reject.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian: the highest byte is read first and shifted down; bytes 0x44 0xAC give 0xAC44,
// 44100. b.at throws past the end instead of reading outside the buffer.
uint32_t Le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

// Big-endian, as Standard MIDI Files store their numbers.
uint32_t Be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
  return v;
}

// ---- WAV ----

struct Wav {
  uint32_t rate = 0;
  std::vector<int16_t> samples;
  // Length in seconds: sample count over rate.
  double Seconds() const { return double(samples.size()) / rate; }
};

// Returns void because gtest's ASSERT macros return from the function; callers check
// HasFatalFailure afterwards.
void ParseWav(const Bytes& b, Wav& wav) {
  ASSERT_GE(b.size(), 44u);
  ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size counts every byte after the first eight.
  ASSERT_EQ(Le(b, 4, 4), b.size() - 8) << "RIFF size";
  ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
  bool have_fmt = false, have_data = false;
  // Chunks start at byte 12, each with a 4-byte id and a 4-byte size.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const uint32_t size = Le(b, at + 4, 4);
    ASSERT_LE(at + 8 + size, b.size()) << id << " chunk runs past the end";
    if (id == "fmt ") {
      ASSERT_GE(size, 16u);
      EXPECT_EQ(Le(b, at + 8, 2), 1u) << "PCM";
      EXPECT_EQ(Le(b, at + 10, 2), 1u) << "mono";
      wav.rate = Le(b, at + 12, 4);
      EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
      // Mono 16-bit samples take 2 bytes each, so 44100 samples a second means 88200 bytes a
      // second.
      EXPECT_EQ(Le(b, at + 16, 4), wav.rate * 2) << "byte rate";
      EXPECT_EQ(Le(b, at + 20, 2), 2u) << "block align";
      EXPECT_EQ(Le(b, at + 22, 2), 16u) << "bits per sample";
      have_fmt = true;
    } else if (id == "data") {
      ASSERT_TRUE(have_fmt) << "data before fmt";
      ASSERT_EQ(size % 2, 0u);
      // Each two-byte sample is reinterpreted as signed so negative values come out negative.
      for (size_t i = 0; i < size; i += 2) wav.samples.push_back(static_cast<int16_t>(Le(b, at + 8 + i, 2)));
      have_data = true;
    }
    // Odd-sized chunks carry a pad byte before the next chunk.
    at += 8 + size + (size & 1);
  }
  ASSERT_TRUE(have_fmt && have_data);
}

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  // Converting to int before abs lets -32768 come out as 32768.
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

double CrossingsPerSecond(const Wav& w) {
  int n = 0;
  // Counts sign changes between neighbouring samples, a rough measure of pitch.
  for (size_t i = 1; i < w.samples.size(); ++i) n += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
  return n / w.Seconds();
}

TEST(SoundEffects, AreShortLoudAtOnceUnclippedAndFadeToSilence) {
  const struct {
    const char* name;
    double max_seconds;
  } cases[] = {{"CLICK.WAV", 0.1}, {"DAXO.WAV", 0.5}, {"DAXO2.WAV", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wav w;
    ParseWav(ReadFile(kSoundDir / c.name), w);
    // A malformed file is skipped so the remaining files are still checked.
    if (HasFatalFailure()) continue;
    EXPECT_GT(w.Seconds(), 0.01);
    EXPECT_LT(w.Seconds(), c.max_seconds);
    const int peak = Peak(w.samples, 0, w.samples.size());
    EXPECT_GT(peak, 32767 / 2) << "too quiet";
    // A peak below 32767 means no sample reached full scale.
    EXPECT_LT(peak, 32767) << "clipped";
    // A launch can be cut off by the next one a frame (16 ms) later: it must already be loud.
    EXPECT_GT(Peak(w.samples, 0, w.rate * 16 / 1000), peak / 2) << "slow attack";
    // The last 2 ms are near silence, so the end does not click.
    EXPECT_LT(Peak(w.samples, w.samples.size() - w.rate / 500, w.samples.size()), peak / 100);
    EXPECT_LE(std::abs(int{w.samples.back()}), 1);
    // Centred on zero: an offset would thump as the effect starts and stops.
    double sum = 0;
    for (int16_t v : w.samples) sum += v;
    // The mean sample must stay within 1% of full scale, about 327.
    EXPECT_LT(std::abs(sum / double(w.samples.size())), 32767 * 0.01) << "offset from zero";
  }
}

TEST(SoundEffects, PlayerOneLaunchIsBrighterThanPlayerTwo) {
  Wav one, two;
  ParseWav(ReadFile(kSoundDir / "DAXO.WAV"), one);
  ParseWav(ReadFile(kSoundDir / "DAXO2.WAV"), two);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(one.samples, two.samples);
  // Player 1's zap sits far higher than player 2's low buzz.
  EXPECT_GT(CrossingsPerSecond(one), 2.0 * CrossingsPerSecond(two));
}

// ---- Standard MIDI File ----

struct Smf {
  // Ticks per quarter note, from the header.
  uint32_t division = 0;
  // Four beats a bar unless a time-signature event says otherwise.
  uint32_t beats_per_bar = 4;
  std::map<uint32_t, uint32_t> tempo;  // tick -> microseconds per quarter
  std::vector<uint32_t> track_ends;
  std::map<int, int> notes_per_channel;
  std::set<int> channels_with_program;
  // first_note_on starts at the largest value so the first note on lowers it.
  uint32_t first_note_on = UINT32_MAX, last_note_off = 0;
  int unmatched_offs = 0, hanging_notes = 0, notes_before_program = 0;

  // Adds up each span between tempo changes at the tempo in force; before the first change a
  // quarter lasts 500000 µs. With division 480, end 1920 and one tempo of 500000 at tick 0, the
  // result is 1920 × 500000 / 480 / 1e6 = 2.0 s.
  double Seconds() const {
    const uint32_t end = *std::max_element(track_ends.begin(), track_ends.end());
    double s = 0;
    uint32_t at = 0, us = 500000;
    for (const auto& [tick, value] : tempo) {
      if (tick >= end) break;
      s += double(tick - at) * us / division / 1e6;
      at = tick;
      us = value;
    }
    return s + double(end - at) * us / division / 1e6;
  }
};

void ParseTrack(const Bytes& b, size_t at, size_t end, Smf& smf) {
  uint32_t tick = 0;
  uint8_t status = 0;
  std::map<std::pair<int, int>, int> open;  // (channel, pitch) -> notes sounding
  bool ended = false;
  while (at < end) {
    ASSERT_FALSE(ended) << "events after end-of-track";
    uint32_t delta = 0;
    uint8_t c;
    // Variable-length delta: seven bits per byte, high bit meaning more follow; 0x81 0x00 gives
    // 128.
    do {
      c = b.at(at++);
      delta = delta << 7 | (c & 0x7F);
    } while (c & 0x80);
    tick += delta;
    // A data byte where a status is due means running status: the previous status applies again.
    if (b.at(at) & 0x80) status = b.at(at++);
    ASSERT_NE(status, 0) << "running status with no status";
    if (status == 0xFF) {
      const uint8_t type = b.at(at++);
      // Reading the length as one byte only works because it is asserted below 0x80, a one-byte
      // variable-length number.
      const uint32_t len = b.at(at++);  // every meta event written is short
      ASSERT_LT(len, 0x80u);
      if (type == 0x51) smf.tempo[tick] = Be(b, at, 3);
      if (type == 0x58) smf.beats_per_bar = b.at(at);
      if (type == 0x2F) {
        ended = true;
        smf.track_ends.push_back(tick);
      }
      at += len;
      // Clearing status after a meta event makes a following event without its own status fail the
      // check above.
      status = 0;
      continue;
    }
    ASSERT_LT(status, 0xF0) << "unexpected system event";
    const int kind = status & 0xF0, channel = status & 0x0F;
    const uint8_t d1 = b.at(at++);
    // Program change and channel pressure carry one data byte; the rest carry two.
    const uint8_t d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : b.at(at++);
    if (kind == 0xC0) smf.channels_with_program.insert(channel);
    // A note on with velocity 0 is treated as a note off, in the branch below.
    if (kind == 0x90 && d2 > 0) {
      ++open[{channel, d1}];
      ++smf.notes_per_channel[channel];
      smf.first_note_on = std::min(smf.first_note_on, tick);
      // Channel 9 is the drum channel, which needs no program change.
      if (channel != 9 && !smf.channels_with_program.count(channel)) ++smf.notes_before_program;
    } else if (kind == 0x80 || kind == 0x90) {
      int& n = open[{channel, d1}];
      // A note off with no matching sounding note is counted rather than driving the count
      // negative.
      if (n == 0) ++smf.unmatched_offs;
      else --n;
      smf.last_note_off = std::max(smf.last_note_off, tick);
    }
  }
  ASSERT_TRUE(ended) << "no end-of-track";
  // Notes still counted as sounding at the end of the track are hanging.
  for (const auto& [key, n] : open) smf.hanging_notes += n;
}

void ParseSmf(const Bytes& b, Smf& smf) {
  ASSERT_GE(b.size(), 14u);
  ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
  // The header chunk's length must be 6.
  ASSERT_EQ(Be(b, 4, 4), 6u);
  EXPECT_EQ(Be(b, 8, 2), 1u) << "format 1";
  const uint32_t tracks = Be(b, 10, 2);
  smf.division = Be(b, 12, 2);
  // The top bit set would mean a timing form other than ticks per quarter note.
  ASSERT_TRUE(smf.division > 0 && smf.division < 0x8000) << "ticks per quarter note";
  size_t at = 14;
  for (uint32_t t = 0; t < tracks; ++t) {
    ASSERT_LE(at + 8, b.size());
    ASSERT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "MTrk");
    const uint32_t size = Be(b, at + 4, 4);
    ASSERT_LE(at + 8 + size, b.size());
    ParseTrack(b, at + 8, at + 8 + size, smf);
    // A fatal failure in one track stops the walk, so later offsets are not trusted.
    if (testing::Test::HasFatalFailure()) return;
    at += 8 + size;
  }
  EXPECT_EQ(at, b.size()) << "bytes after the last track";
  EXPECT_GE(tracks, 5u);
}

TEST(Music, PiecesAreWellFormedLoopsOfTheRightLength) {
  for (const char* name : {"TITLE.MID", "GAME.MID"}) {
    SCOPED_TRACE(name);
    Smf smf;
    ParseSmf(ReadFile(kSoundDir / name), smf);
    if (HasFatalFailure()) continue;
    ASSERT_FALSE(smf.tempo.empty());
    EXPECT_EQ(smf.tempo.begin()->first, 0u) << "tempo set at the start";
    EXPECT_GE(smf.Seconds(), 30.0);
    EXPECT_LE(smf.Seconds(), 90.0);

    EXPECT_GT(smf.notes_per_channel[9], 100) << "drums on channel 10";
    int melodic = 0;
    for (const auto& [channel, n] : smf.notes_per_channel) melodic += channel != 9 && n > 0;
    EXPECT_GE(melodic, 3) << "melody, harmony and bass";
    EXPECT_EQ(smf.notes_before_program, 0) << "a melodic note before its channel's program change";

    EXPECT_EQ(smf.unmatched_offs, 0);
    EXPECT_EQ(smf.hanging_notes, 0);

    // A restart follows straight on: sound from the first tick, every track ending
    // together on a bar line, and at most a beat between the last note and the end.
    const uint32_t end = smf.track_ends.front();
    // All tracks must end on the same tick as the first.
    EXPECT_TRUE(std::all_of(smf.track_ends.begin(), smf.track_ends.end(), [&](uint32_t e) { return e == end; }));
    // With division 480 and four beats to the bar, the end must be a multiple of 1920 ticks.
    EXPECT_EQ(end % (smf.division * smf.beats_per_bar), 0u);
    EXPECT_EQ(smf.first_note_on, 0u);
    EXPECT_LE(smf.last_note_off, end);
    // The last note off is at most one quarter note before the end.
    EXPECT_GE(smf.last_note_off + smf.division, end);
  }
}

// ---- The generator and the build ----

TEST(SoundFiles, CommittedFilesAndTheCopiesBesideTheProgramAreTheGeneratorsOutput) {
  const std::vector<sounds::SoundFile> made = sounds::MakeAllSounds();
  std::set<std::string> names;
  for (const sounds::SoundFile& f : made) names.insert(f.name);
  EXPECT_EQ(names, (std::set<std::string>{"CLICK.WAV", "DAXO.WAV", "DAXO2.WAV", "TITLE.MID", "GAME.MID"}));

  // The built sound files are expected in the directory of the program named by DAXO_PROGRAM.
  const fs::path program_dir = fs::path(DAXO_PROGRAM).parent_path();
  for (const sounds::SoundFile& f : made) {
    SCOPED_TRACE(f.name);
    // Exact names: a case-insensitive match would hide a wrong name on a case-sensitive system.
    EXPECT_TRUE(fs::exists(kSoundDir / f.name));
    // Comparing with == inside EXPECT_TRUE reports only the message on a mismatch, not the byte
    // vectors.
    EXPECT_TRUE(ReadFile(kSoundDir / f.name) == f.bytes) << "assets/sounds is stale: rebuild the `sounds` target";
    EXPECT_TRUE(ReadFile(program_dir / f.name) == f.bytes) << "not copied beside the program";
  }
}

}  // namespace
}  // namespace daxo
