// TITLE.MID: the title theme. Calm and heroic, B-flat major at 100 beats a
// minute: a horn call stated, restated by the trumpet, a string episode in the
// minor, then horn and trumpet together (A A B A, 8 bars each, 76.8 seconds).
// The last bar turns to the dominant so the restart from bar 1 sounds like a
// repeat rather than a new beginning.
#include <cmath>

#include "score.h"
#include "sound_set.h"

namespace daxo::sounds {
namespace {

constexpr int kKey = -2;  // written in C below, sounding a tone lower

// Melody, six bars shared by every A section, then three different closes.
constexpr const char* kCall =
    "G4:6 G4:2 C5:8 | D5:6 C5:2 B4:4 G4:4 | A4:6 B4:2 C5:4 E5:4 | F5:12 E5:2 D5:2 |"
    " E5:6 D5:2 C5:4 G4:4 | A4:4 C5:4 F5:4 E5:2 D5:2 |";
constexpr const char* kOpenClose = "D5:4 F5:4 D5:2 C5:2 B4:2 C5:2 | D5:16 |";
constexpr const char* kHomeClose = "F5:4 E5:2 D5:2 B4:4 D5:4 | C5:16 |";
constexpr const char* kLoopClose = "F5:4 E5:2 D5:2 B4:4 D5:4 | C5:8 B4:4 D5:4 |";

constexpr const char* kCallChords = "C:16 G:16 Am:16 F:16 C:16 F:16 |";
constexpr const char* kOpenChords = "Dm:8 G:8 | G:16 |";
constexpr const char* kHomeChords = "Dm:8 G7:8 | C:16 |";
constexpr const char* kLoopChords = "Dm:8 G7:8 | C:8 G:8 |";

// The episode: strings sing, the horn holds a line beneath them.
constexpr const char* kEpisode =
    "E5:6 E5:2 E5:4 A5:4 | G5:6 F5:2 E5:4 B4:4 | C5:6 A4:2 C5:4 F5:4 | G5:12 E5:4 |"
    " F5:6 E5:2 D5:4 A4:4 | C5:6 B4:2 A4:4 E5:4 | F5:4 E5:4 C5:4 A4:4 | B4:4 C5:2 D5:2 G5:8 |";
constexpr const char* kEpisodeHorn = "C5:16 | B4:16 | A4:16 | G4:16 | A4:16 | E4:16 | A4:8 C5:8 | D5:16 |";
constexpr const char* kEpisodeChords = "Am:16 | Em:16 | F:16 | C:16 | Dm:16 | Am:16 | F:16 | G:16 |";

constexpr uint32_t Bar(int n) { return static_cast<uint32_t>(n) * kBar; }

std::vector<Chord> Chords(const char* opening, const char* close, int bar) {
  std::vector<Chord> chords = ParseChords(opening, Bar(bar), kKey);
  const std::vector<Chord> tail = ParseChords(close, Bar(bar + 6), kKey);
  chords.insert(chords.end(), tail.begin(), tail.end());
  return chords;
}

void AddMelody(MidiTrack& track, const char* close, int bar, const Style& style) {
  AddLine(track, close, AddLine(track, kCall, Bar(bar), style), style);
}

// Contrabass: the root on the first beat of each chord, the fifth half a bar later.
void AddBass(MidiTrack& track, const std::vector<Chord>& chords, int velocity) {
  for (const Chord& c : chords) {
    const int root = Root(c, 34);
    const int fifth = root + 7 > 45 ? root - 5 : root + 7;  // stay in the instrument's low register
    for (uint32_t t = c.start; t < c.start + c.length; t += kBar / 2) {
      const bool second_half = t != c.start;
      track.notes.push_back({t, kBar / 2 - 40, second_half ? fifth : root, velocity - (second_half ? 8 : 0)});
    }
  }
}

// Timpani: a single stroke, or a roll that swells into the next downbeat.
void AddStroke(MidiTrack& track, uint32_t at, int pitch, int velocity) {
  track.notes.push_back({at, kDivision, pitch, velocity});
}
void AddRoll(MidiTrack& track, uint32_t from, uint32_t to, int pitch) {
  const uint32_t step = kStep / 2;
  for (uint32_t t = from; t < to; t += step) {
    const double rise = double(t - from) / double(to - from);
    track.notes.push_back({t, step, pitch, static_cast<int>(std::lround(40 + 60 * rise))});
  }
}

}  // namespace

std::vector<uint8_t> MakeTitleTheme() {
  MidiSong song;
  song.title = "DAXO title";
  song.division = kDivision;
  song.bpm = 100;
  song.key_sharps = -2;
  song.end_tick = Bar(32);

  MidiTrack horn{"Horn", 0, 60, 100, 52, 60, {}};
  MidiTrack trumpet{"Trumpet", 1, 56, 127, 76, 60, {}};
  MidiTrack strings{"Strings", 2, 48, 72, 64, 70, {}};
  MidiTrack pad{"Pad strings", 3, 49, 100, 64, 80, {}};
  MidiTrack harp{"Harp", 4, 46, 88, 40, 70, {}};
  MidiTrack bass{"Contrabass", 5, 43, 110, 64, 50, {}};
  MidiTrack timpani{"Timpani", 6, 47, 96, 64, 50, {}};
  MidiTrack drums{"Drums", kDrumChannel, 0, 110, 64, 50, {}};

  const std::vector<Chord> a1 = Chords(kCallChords, kOpenChords, 0);
  const std::vector<Chord> a2 = Chords(kCallChords, kHomeChords, 8);
  const std::vector<Chord> b = ParseChords(kEpisodeChords, Bar(16), kKey);
  const std::vector<Chord> a3 = Chords(kCallChords, kLoopChords, 24);

  // A: the horn alone states the call over strings and harp.
  AddMelody(horn, kOpenClose, 0, {86, kKey, 0.95, 8});
  // A: the trumpet answers with it, and the march begins.
  AddMelody(trumpet, kHomeClose, 8, {100, kKey, 0.93, 8});
  // B: strings in the relative minor, the horn underneath.
  AddLine(strings, kEpisode, Bar(16), {96, kKey, 0.97, 6});
  AddLine(horn, kEpisodeHorn, Bar(16), {68, kKey, 0.97, 4});
  // A: horn and trumpet together, closing on the dominant that leads back to bar 1.
  AddMelody(horn, kLoopClose, 24, {96, kKey, 0.95, 8});
  AddMelody(trumpet, kLoopClose, 24, {92, kKey, 0.93, 8});

  for (const auto* section : {&a1, &a2, &b, &a3}) {
    const bool first = section == &a1;
    AddPad(pad, *section, 53, first ? 54 : 64);
    AddArpeggio(harp, *section, 60, 2, {0, 1, 2, 3, 4, 3, 2, 1}, first ? 58 : 64, 0.9);
    AddBass(bass, *section, first ? 72 : 84);
  }

  const int tonic = Pitch("Bb2"), dominant = Pitch("F2");
  AddStroke(timpani, Bar(8), tonic, 96);
  AddStroke(timpani, Bar(12), tonic, 80);
  AddRoll(timpani, Bar(15), Bar(16), dominant);
  AddStroke(timpani, Bar(16), tonic, 90);
  AddRoll(timpani, Bar(23), Bar(24), dominant);
  for (int bar = 24; bar <= 28; bar += 2) AddStroke(timpani, Bar(bar), tonic, 100);

  constexpr int kKick = 36, kSnare = 38, kCrash = 49, kRide = 51;
  for (int bar = 0; bar < 32; ++bar) {
    const uint32_t at = Bar(bar);
    if (bar < 8) {
      AddDrums(drums, at, kKick, "o...............", 0.8);
    } else if (bar < 16 || bar >= 24) {
      AddDrums(drums, at, kKick, "x.......o.......", 0.85);
      AddDrums(drums, at, kSnare, bar % 2 ? "o..-o...o..-o-o-" : "o..-o...o..-o...", 0.7);
      if (bar % 8 == 0 || bar == 28) AddDrums(drums, at, kCrash, "x...............", 0.8);
    } else {
      AddDrums(drums, at, kKick, "o.......-.......", 0.8);
      AddDrums(drums, at, kRide, "o...-...o...-...", 0.6);
      if (bar == 16) AddDrums(drums, at, kCrash, "o...............", 0.8);
      if (bar == 23) AddDrums(drums, at, kSnare, "--------oooooxxx", 0.7);
    }
  }

  song.tracks = {horn, trumpet, strings, pad, harp, bass, timpani, drums};
  return EncodeMidi(song);
}

}  // namespace daxo::sounds
