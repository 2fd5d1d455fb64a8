// Reading Standard MIDI Files: the timing of every message, and what makes a file unplayable.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "backends/sdl/midi_file.h"

namespace daxo {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRate = 44100;

// Byte by byte: GCC 12 warns wrongly about inserting short vectors into short vectors.
void Append(Bytes& out, const Bytes& more) {
  for (uint8_t b : more) out.push_back(b);
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out(id, id + 4);
  const uint32_t n = static_cast<uint32_t>(body.size());
  Append(out, {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  Append(out, body);
  return out;
}

Bytes File(uint16_t division, const std::vector<Bytes>& tracks, int declared = -1, uint16_t format = 1) {
  const uint16_t n = static_cast<uint16_t>(declared < 0 ? tracks.size() : declared);
  Bytes out = Chunk("MThd", {uint8_t(format >> 8), uint8_t(format), uint8_t(n >> 8), uint8_t(n), uint8_t(division >> 8),
                             uint8_t(division)});
  for (const Bytes& t : tracks) Append(out, Chunk("MTrk", t));
  return out;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes Track(Bytes events, const Bytes& end = kEnd) {
  Append(events, end);
  return events;
}

MidiSequence Parse(const Bytes& file) {
  MidiSequence seq;
  std::string error;
  EXPECT_TRUE(ParseMidiFile(file.data(), file.size(), kRate, seq, error)) << error;
  return seq;
}

TEST(MidiFile, TimesEveryMessageThroughTempoChanges) {
  // 96 ticks a beat; 120 beats a minute, then 240 from tick 96.
  const Bytes conductor = Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a beat
                                 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},  // tick 96: 250000
                                {0x81, 0x40, 0xFF, 0x2F, 0x00});  // ends at tick 288
  const Bytes melody = Track({0x00, 0x90, 60,   100,  // tick 0: note on
                              0x60, 0x80, 60,   0,  // tick 96, half a second: note off
                              0x60, 0x90, 64,   90,  // tick 192, 0.75 s
                              0x00, 64,   0,  // running status: the same note, velocity 0
                              0x00, 0xFF, 0x01, 0x02, 'h', 'i'});  // a text, not played
  const MidiSequence seq = Parse(File(96, {conductor, melody}));
  ASSERT_EQ(seq.events.size(), 4u);
  const uint64_t frames[] = {0, 22050, 33075, 33075};
  const uint8_t statuses[] = {0x90, 0x80, 0x90, 0x90};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seq.events[i].frame, frames[i]) << i;
    EXPECT_EQ(seq.events[i].status, statuses[i]) << i;
  }
  EXPECT_EQ(seq.events[3].data1, 64);
  EXPECT_EQ(seq.events[3].data2, 0);
  EXPECT_EQ(seq.end_frame, 44100u);  // the conductor's end, a whole second in
}

TEST(MidiFile, TracksPlayTogetherEarlierTracksFirst) {
  const Bytes sysex = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};  // a General MIDI reset
  const Bytes first = Track({0x00, 0xC0, 48, 0x10, 0x90, 60, 100});
  const Bytes second = Track(sysex);
  const Bytes third = Track({0x00, 0xC1, 0x05, 0x10, 0x91, 67, 80});
  const MidiSequence seq = Parse(File(480, {first, second, third}));
  ASSERT_EQ(seq.events.size(), 5u);
  EXPECT_EQ(seq.events[0].status, 0xC0);
  EXPECT_EQ(seq.events[1].status, 0xF0);
  EXPECT_EQ(seq.events[2].status, 0xC1);
  EXPECT_EQ(seq.events[3].status, 0x90);
  EXPECT_EQ(seq.events[4].status, 0x91);
  // The exclusive message's own bytes, without its F0 and F7.
  const MidiEvent& e = seq.events[1];
  EXPECT_EQ(Bytes(seq.sysex.begin() + e.sysex_at, seq.sysex.begin() + e.sysex_at + e.sysex_size),
            (Bytes{0x7E, 0x7F, 0x09, 0x01}));
}

TEST(MidiFile, TimecodeDivision) {
  // 25 frames a second of 40 ticks: a thousand ticks a second, whatever the tempo says.
  const Bytes track = Track({0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00, 0x00, 0x90, 60, 100, 0x83, 0x74, 0x80, 60, 0});
  const MidiSequence seq = Parse(File(static_cast<uint16_t>((256 - 25) << 8 | 40), {track}));
  ASSERT_EQ(seq.events.size(), 2u);
  EXPECT_EQ(seq.events[1].frame, 22050u);  // tick 500
}

TEST(MidiFile, WhatMakesAFileUnplayable) {
  const Bytes good = File(96, {Track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0})});
  Bytes random(3000);
  std::mt19937 gen(7);
  for (uint8_t& b : random) b = static_cast<uint8_t>(gen());
  Bytes no_end = good;
  no_end.erase(no_end.end() - 3, no_end.end());  // cut inside the last message
  const struct {
    const char* what;
    Bytes file;
    const char* error;
  } cases[] = {
      {"random bytes", random, "not a MIDI file"},
      {"empty", {}, "not a MIDI file"},
      {"a header alone", Bytes(good.begin(), good.begin() + 14), "holds no tracks"},
      {"a header that promises no tracks", File(96, {}, 0), "holds no tracks"},
      {"fewer tracks than promised", File(96, {Track({0x00, 0x90, 60, 100})}, 2), "cut short"},
      {"cut inside a message", no_end, "cut short"},
      {"a status byte where data belongs", File(96, {Track({0x00, 0x90, 60, 0x90})}), "damaged"},
      {"data before any status", File(96, {Track({0x00, 60, 100})}), "without a status byte"},
      {"a delta time of five bytes", File(96, {Track({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})}), "cut short"},
      {"a real-time message in a track", File(96, {Track({0x00, 0xF8})}), "no place in a file"},
      {"no notes", File(96, {Track({0x00, 0xC0, 5})}), "holds no notes"},
      {"only silent notes", File(96, {Track({0x00, 0x90, 60, 0})}), "holds no notes"},
      {"an unknown format", File(96, {Track({0x00, 0x90, 60, 100})}, -1, 3), "unknown format"},
      {"no ticks a beat", File(0, {Track({0x00, 0x90, 60, 100})}), "damaged header"},
  };
  for (const auto& c : cases) {
    MidiSequence seq;
    seq.end_frame = 99;
    std::string error;
    EXPECT_FALSE(ParseMidiFile(c.file.data(), c.file.size(), kRate, seq, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(seq.events.empty() && seq.sysex.empty() && seq.end_frame == 0) << c.what;
  }
}

TEST(MidiFile, ToleratesWhatPlayersMeet) {
  // A track with no end mark ends with the chunk, and chunks of other kinds are passed over.
  Bytes file = File(96, {}, 1);
  Append(file, Chunk("XYZW", {1, 2, 3}));
  Append(file, Chunk("MTrk", {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}));
  const MidiSequence seq = Parse(file);
  ASSERT_EQ(seq.events.size(), 2u);
  EXPECT_EQ(seq.end_frame, 22050u);
}

}  // namespace
}  // namespace daxo
