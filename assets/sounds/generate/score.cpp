/*
 * Turns the text notation into MidiNotes and Chords on the sixteenth-note grid, and builds
 * arrangement figures from chord lists. AddLine and ParseChords split text with Tokens, take each
 * token's length with SplitLength, and advance a tick cursor while checking bar lines relative to
 * their start. Voicing, Root, AddPad and AddArpeggio place chord tones in a one-octave window
 * through Place; AddDrums turns a 16-character pattern into hits. Every malformed token reaches
 * Fail, which throws std::logic_error quoting the offending text.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace daxo::sounds {
namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view token) {
  throw std::logic_error(std::string(what) + ": \"" + std::string(token) + "\"");
}

// Indexed by letter minus 'A', so 'B' gives 11.
constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A..G, semitones above C

// Only spaces separate tokens; runs of spaces yield no empty tokens.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Splits "HEAD:STEPS"; returns the length in ticks.
uint32_t SplitLength(std::string_view token, std::string_view& head) {
  const size_t colon = token.find(':');
  if (colon == std::string_view::npos || colon + 1 == token.size()) Fail("missing length", token);
  head = token.substr(0, colon);
  int steps = 0;
  for (char c : token.substr(colon + 1)) {
    if (c < '0' || c > '9') Fail("bad length", token);
    steps = steps * 10 + (c - '0');
  }
  // Rejects zero lengths such as "r:0" or "C4:00".
  if (steps <= 0) Fail("bad length", token);
  // Example: "C5:6" gives 6 * 120 = 720 ticks.
  return static_cast<uint32_t>(steps) * kStep;
}

void CheckBarLine(uint32_t at, std::string_view text) {
  if (at % kBar != 0) Fail("bar line off the beat in", text);
}

int PitchClass(std::string_view name, size_t& used) {
  if (name.empty() || name[0] < 'A' || name[0] > 'G') Fail("bad note name", name);
  int pc = kLetters[name[0] - 'A'];
  used = 1;
  // Only one accidental is consumed; anything after it is left for the caller.
  if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
    pc += name[1] == '#' ? 1 : -1;
    used = 2;
  }
  // Adding 12 wraps flats below C, so Cb gives 11.
  return (pc + 12) % 12;
}

// Lowest pitch at or above low with the given class; the double modulo handles negative
// differences. Example: D (2) with low 53 gives 53 + 9 = 62.
int Place(int pitch_class, int low) { return low + ((pitch_class - low) % 12 + 12) % 12; }

}  // namespace

int Pitch(std::string_view name) {
  size_t used = 0;
  PitchClass(name, used);  // validates the letter and accidental
  // Recomputed without the mod-12 wrap so the accidental crosses octaves: Cb4 gives 59 and B#4
  // gives 72.
  int semitone = kLetters[name[0] - 'A'];
  if (used == 2) semitone += name[1] == '#' ? 1 : -1;
  const std::string_view octave = name.substr(used);
  if (octave.size() != 1 || octave[0] < '0' || octave[0] > '8') Fail("bad octave", name);
  // Octave 4 maps to 60 + semitone, so C4 = 60.
  return 12 * (octave[0] - '0' + 1) + semitone;
}

uint32_t AddLine(MidiTrack& track, std::string_view text, uint32_t start, const Style& style) {
  uint32_t at = start;
  for (std::string_view token : Tokens(text)) {
    if (token == "|") {
      // Measured from start, so bar lines are checked relative to where the line began.
      CheckBarLine(at - start, text);
      continue;
    }
    std::string_view head;
    const uint32_t length = SplitLength(token, head);
    if (head != "r") {
      int velocity = style.velocity;
      // Accent follows the absolute tick: with velocity 96 and accent 8, beat one gets 104 and
      // beat three gets 100.
      if (at % kBar == 0) velocity += style.accent;
      else if (at % (kBar / 2) == 0) velocity += style.accent / 2;
      velocity = std::clamp(velocity, 1, 127);
      // Articulation shortens each note but never below half a sixteenth (60 ticks); 720 ticks at
      // 0.92 sound for 662.
      const uint32_t sounding =
          std::max<uint32_t>(kStep / 2, static_cast<uint32_t>(std::lround(length * style.articulation)));
      size_t from = 0;
      // The <= lets the last pitch after the final '+' be read; each pitch shares start, length
      // and velocity, with transpose added afterwards.
      while (from <= head.size()) {
        size_t plus = head.find('+', from);
        if (plus == std::string_view::npos) plus = head.size();
        track.notes.push_back({at, sounding, Pitch(head.substr(from, plus - from)) + style.transpose, velocity});
        from = plus + 1;
      }
    }
    at += length;
  }
  return at;
}

std::vector<Chord> ParseChords(std::string_view text, uint32_t start, int transpose) {
  std::vector<Chord> out;
  uint32_t at = start;
  for (std::string_view token : Tokens(text)) {
    if (token == "|") {
      CheckBarLine(at - start, text);
      continue;
    }
    std::string_view head;
    const uint32_t length = SplitLength(token, head);
    size_t used = 0;
    // Adding 120 keeps the sum non-negative before the modulo; C with transpose -2 gives 10.
    const int root = (PitchClass(head, used) + transpose + 120) % 12;
    const std::string_view quality = head.substr(used);
    std::vector<int> intervals;
    if (quality.empty()) intervals = {0, 4, 7};
    else if (quality == "m") intervals = {0, 3, 7};
    else if (quality == "7") intervals = {0, 4, 7, 10};
    else if (quality == "m7") intervals = {0, 3, 7, 10};
    else if (quality == "maj7") intervals = {0, 4, 7, 11};
    else if (quality == "sus4") intervals = {0, 5, 7};
    else if (quality == "5") intervals = {0, 7};
    else Fail("unknown chord", token);
    out.push_back({at, length, root, intervals});
    at += length;
  }
  return out;
}

std::vector<int> Voicing(const Chord& chord, int low) {
  std::vector<int> tones;
  for (int i : chord.intervals) tones.push_back(Place(chord.root + i, low));
  // Sorted because Place can put an upper interval below the root.
  std::sort(tones.begin(), tones.end());
  return tones;
}

int Root(const Chord& chord, int low) { return Place(chord.root, low); }

void AddPad(MidiTrack& track, const std::vector<Chord>& chords, int low, int velocity) {
  for (const Chord& c : chords)
    for (int p : Voicing(c, low)) track.notes.push_back({c.start, c.length, p, velocity});
}

void AddArpeggio(MidiTrack& track, const std::vector<Chord>& chords, int low, uint32_t steps,
                 const std::vector<int>& order, int velocity, double articulation) {
  const uint32_t every = steps * kStep;
  const uint32_t sounding = static_cast<uint32_t>(std::lround(every * articulation));
  for (const Chord& c : chords) {
    std::vector<int> tones = Voicing(c, low);
    const size_t n = tones.size();
    // Adds each tone an octave up, so order indices 0 to 2n-1 reach two octaves and larger ones
    // wrap by the modulo below.
    for (size_t i = 0; i < n; ++i) tones.push_back(tones[i] + 12);
    size_t k = 0;
    // k restarts for every chord, so each chord begins with order[0].
    for (uint32_t t = c.start; t < c.start + c.length; t += every, ++k) {
      const int p = tones[static_cast<size_t>(order[k % order.size()]) % tones.size()];
      // Adds 10 on a bar start and 4 on other quarter beats; the sum is capped at 127.
      const int accent = t % kBar == 0 ? 10 : (t % kDivision == 0 ? 4 : 0);
      track.notes.push_back({t, sounding, p, std::min(127, velocity + accent)});
    }
  }
}

void AddDrums(MidiTrack& track, uint32_t bar_start, int note, std::string_view pattern, double level) {
  if (pattern.size() != 16) Fail("drum bar needs 16 steps", pattern);
  for (size_t i = 0; i < 16; ++i) {
    int v = 0;
    switch (pattern[i]) {
      case 'X': v = 118; break;
      case 'x': v = 96; break;
      case 'o': v = 72; break;
      case '-': v = 48; break;
      case '.': break;
      default: Fail("bad drum step", pattern);
    }
    if (v == 0) continue;
    // Example: 'x' (96) at level 0.7 rounds to 67.
    v = std::clamp(static_cast<int>(std::lround(v * level)), 1, 127);
    track.notes.push_back({bar_start + static_cast<uint32_t>(i) * kStep, kStep, note, v});
  }
}

}  // namespace daxo::sounds
