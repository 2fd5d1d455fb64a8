#pragma once
// A compact text notation for writing the music, and the arranging helpers
// both pieces share: chord voicings, bass and arpeggio figures, drum grooves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "midi_writer.h"

namespace daxo::sounds {

inline constexpr int kDivision = 480;
inline constexpr uint32_t kStep = kDivision / 4;  // one sixteenth note
inline constexpr uint32_t kBar = 16 * kStep;  // 4/4 throughout

// "C4" = 60; accidentals '#' and 'b' ("F#3", "Bb5").
int Pitch(std::string_view name);

struct Style {
  int velocity = 96;
  int transpose = 0;
  double articulation = 0.92;  // sounding part of each written length
  int accent = 8;  // added on the first beat of a bar, half of it on the third
};

// Appends a line written as space-separated tokens "PITCH:STEPS" (steps are
// sixteenths), "r:STEPS" for a rest, "C4+E4+G4:STEPS" for notes sounding
// together, and "|" to mark a bar line. Starts at `start` (a bar line) and
// returns the tick after the last token. A "|" off a bar line throws
// std::logic_error, so a miscounted bar cannot slip through.
uint32_t AddLine(MidiTrack& track, std::string_view text, uint32_t start, const Style& style);

struct Chord {
  uint32_t start, length;  // ticks
  int root;  // pitch class 0..11
  std::vector<int> intervals;
};

// "C:16 G7:8 Am:8 | F:16": chord symbols (major, m, 7, m7, maj7, sus4, 5) with
// lengths in sixteenths, "|" checked as in AddLine.
std::vector<Chord> ParseChords(std::string_view text, uint32_t start, int transpose);

// The chord's tones, each placed once in [low, low + 12), ascending. Keeping the
// window fixed gives close voicings that move by small steps.
std::vector<int> Voicing(const Chord& chord, int low);

// The chord's root placed in [low, low + 12).
int Root(const Chord& chord, int low);

// Held chords (one voicing per chord, within [low, low + 12)).
void AddPad(MidiTrack& track, const std::vector<Chord>& chords, int low, int velocity);

// Broken chords: every `steps` sixteenths the next tone of `order`, an index list
// into the chord's tones over two octaves from `low` (index wraps).
void AddArpeggio(MidiTrack& track, const std::vector<Chord>& chords, int low, uint32_t steps,
                 const std::vector<int>& order, int velocity, double articulation);

// One drum voice over one bar: 16 characters, one per sixteenth: 'X' accent,
// 'x' normal, 'o' soft, '-' ghost, '.' silent. `level` scales all four.
void AddDrums(MidiTrack& track, uint32_t bar_start, int note, std::string_view pattern, double level = 1.0);

}  // namespace daxo::sounds
