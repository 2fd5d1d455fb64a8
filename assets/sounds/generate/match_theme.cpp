// GAME.MID: the match theme. Driving A minor at 150 beats a minute: a 4-bar
// groove, the riff tune twice, a half-time B section that climbs, and the riff
// again (36 bars, 57.6 seconds). It ends on E major with a tom fill, which falls
// straight back into the opening groove when the piece restarts.
#include "score.h"
#include "sound_set.h"

namespace daxo::sounds {
namespace {

// Each of the six riff bars sums to 16, matching the 16 per bar of the chord strings. The two
// closes provide bars 7 and 8 of each eight-bar section.
constexpr const char* kRiff =
    "A4:2 A4:2 C5:2 A4:2 E5:4 D5:2 C5:2 | A4:2 A4:2 C5:2 A4:2 F5:4 E5:2 C5:2 |"
    " D5:4 B4:2 G4:2 D5:2 E5:2 F5:2 D5:2 | E5:8 C5:4 A4:4 |"
    " A4:2 A4:2 C5:2 A4:2 E5:4 D5:2 C5:2 | A4:2 A4:2 C5:2 A4:2 F5:4 G5:2 A5:2 |";
// The turn ends on E and G#/B, which lead back into the riff. The home close lands on A instead.
constexpr const char* kTurnClose = "G5:4 F5:2 E5:2 D5:4 B4:4 | E5:8 G#4:4 B4:4 |";
constexpr const char* kHomeClose = "G5:4 F5:2 E5:2 D5:2 E5:2 B4:4 | A4:8 E5:4 A5:4 |";

constexpr const char* kRiffChords = "Am:16 | F:16 | G:16 | Am:16 | Am:16 | F:16 |";
constexpr const char* kTurnChords = "G:16 | E:16 |";
constexpr const char* kHomeChords = "G:16 | Am:16 |";

constexpr const char* kIntroChords = "Am:16 | Am:16 | F:8 G:8 | E:16 |";

constexpr const char* kClimb =
    "A5:8 F5:4 C5:4 | G5:8 D5:8 | E5:8 G5:4 B5:4 | A5:12 E5:4 |"
    " F5:6 E5:2 C5:4 A4:4 | B4:6 C5:2 D5:4 G5:4 | G#5:8 B5:4 G#5:4 | E5:8 D5:2 C5:2 B4:2 G#4:2 |";
constexpr const char* kClimbChords = "F:16 | G:16 | Em:16 | Am:16 | F:16 | G:16 | E:16 | E7:16 |";

// Start tick of bar n. The piece runs from 0 to Bar(36).
constexpr uint32_t Bar(int n) { return static_cast<uint32_t>(n) * kBar; }

std::vector<Chord> RiffChords(const char* close, int bar) {
  // The six riff chords start at bar and the close's two chords follow at bar + 6, which gives an
  // eight-bar section.
  std::vector<Chord> chords = ParseChords(kRiffChords, Bar(bar), 0);
  const std::vector<Chord> tail = ParseChords(close, Bar(bar + 6), 0);
  chords.insert(chords.end(), tail.begin(), tail.end());
  return chords;
}

// Distorted guitar: muted power-chord eighths, opened up on a 3+3+2 accent.
void AddChugs(MidiTrack& track, const std::vector<Chord>& chords) {
  for (const Chord& c : chords) {
    const int root = Root(c, 40);
    for (uint32_t t = c.start; t < c.start + c.length; t += 2 * kStep) {
      // step counts sixteenths within the bar, so steps 0, 6 and 12 are eighths 0, 3 and 6: the
      // 3+3+2 grouping.
      const uint32_t step = (t % kBar) / kStep;
      const bool accent = step == 0 || step == 6 || step == 12;
      // Accented chugs ring for nearly two steps. The others are cut to just over one step, which
      // keeps them short and muted.
      const uint32_t length = accent ? 2 * kStep - 20 : kStep + 10;
      // Root, fifth (7 semitones up) and octave make the power chord.
      for (int p : {root, root + 7, root + 12}) track.notes.push_back({t, length, p, accent ? 104 : 80});
    }
  }
}

void AddHeldPowerChords(MidiTrack& track, const std::vector<Chord>& chords) {
  for (const Chord& c : chords) {
    const int root = Root(c, 40);
    // Held for the whole chord less 30 ticks, so the same pitches in the next chord start fresh
    // instead of overlapping.
    for (int p : {root, root + 7, root + 12}) track.notes.push_back({c.start, c.length - 30, p, 92});
  }
}

// Bass: driving root eighths with an octave jump at the end of each half bar.
void AddBassEighths(MidiTrack& track, const std::vector<Chord>& chords) {
  for (const Chord& c : chords) {
    const int root = Root(c, 28);
    for (uint32_t t = c.start; t < c.start + c.length; t += 2 * kStep) {
      const uint32_t step = (t % kBar) / kStep;
      // Steps 6 and 14 are the last eighth of each half bar. Steps divisible by 4 are the beats,
      // which get the stronger velocity.
      const bool octave = step == 6 || step == 14;
      track.notes.push_back({t, 2 * kStep - 40, octave ? root + 12 : root, step % 4 == 0 ? 108 : 92});
    }
  }
}

void AddBassQuarters(MidiTrack& track, const std::vector<Chord>& chords) {
  for (const Chord& c : chords) {
    const int root = Root(c, 28);
    for (uint32_t t = c.start; t < c.start + c.length; t += 4 * kStep)
      track.notes.push_back({t, 4 * kStep - 40, (t % kBar) / kStep == 12 ? root + 7 : root, 100});
  }
}

constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kCrash = 49, kRide = 51;
constexpr int kHighTom = 50, kHighMidTom = 48, kLowTom = 45, kFloorTom = 43;

void AddGroove(MidiTrack& drums, int bar, bool crash) {
  const uint32_t at = Bar(bar);
  // Each pattern is 16 characters, one for each step of the bar, with a dot where nothing plays.
  AddDrums(drums, at, kKick, "X.....x.X.....x.");
  AddDrums(drums, at, kSnare, "....X.......X...");
  // On a crash bar the hat leaves out step 0, where the crash hits.
  AddDrums(drums, at, kClosedHat, crash ? "..o.x.o.x.o.x.o." : "x.o.x.o.x.o.x.o.", 0.8);
  if (crash) AddDrums(drums, at, kCrash, "X...............");
}

void AddFill(MidiTrack& drums, int bar) {
  const uint32_t at = Bar(bar);
  AddDrums(drums, at, kKick, "X.....x.........");
  AddDrums(drums, at, kSnare, "....X...........");
  AddDrums(drums, at, kClosedHat, "x.o.x.o.........", 0.8);
  // In the second half of the bar the toms step down from high to floor in pairs, leading into the
  // next section.
  AddDrums(drums, at, kHighTom, "........xx......");
  AddDrums(drums, at, kHighMidTom, "..........xx....");
  AddDrums(drums, at, kLowTom, "............xx..");
  AddDrums(drums, at, kFloorTom, "..............XX");
}

void AddHalfTime(MidiTrack& drums, int bar, bool crash) {
  const uint32_t at = Bar(bar);
  AddDrums(drums, at, kKick, "X.........x.....");
  AddDrums(drums, at, kSnare, "........X.......");
  AddDrums(drums, at, kRide, crash ? "....x...x...x..." : "x...x...x...x...", 0.8);
  if (crash) AddDrums(drums, at, kCrash, "X...............");
}

}  // namespace

std::vector<uint8_t> MakeMatchTheme() {
  MidiSong song;
  song.title = "DAXO match";
  song.division = kDivision;
  song.bpm = 150;
  song.key_sharps = 0;
  song.minor = true;
  // Intro bars 0–3, riff sections at 4, 12 and 28, and the B section at 20–27 fill all 36 bars.
  song.end_tick = Bar(36);

  MidiTrack lead{"Saw lead", 0, 81, 110, 64, 40, {}};
  MidiTrack guitar{"Guitar", 1, 30, 84, 36, 30, {}};
  MidiTrack bass{"Bass", 2, 34, 104, 64, 10, {}};
  MidiTrack arp{"Square arpeggio", 3, 80, 72, 96, 50, {}};
  MidiTrack pad{"Synth strings", 4, 50, 80, 64, 70, {}};
  MidiTrack drums{"Drums", kDrumChannel, 0, 90, 64, 30, {}};

  const std::vector<Chord> intro = ParseChords(kIntroChords, 0, 0);
  const std::vector<Chord> a1 = RiffChords(kTurnChords, 4);
  const std::vector<Chord> a2 = RiffChords(kHomeChords, 12);
  const std::vector<Chord> b = ParseChords(kClimbChords, Bar(20), 0);
  const std::vector<Chord> a3 = RiffChords(kTurnChords, 28);

  const Style riff{98, 0, 0.85, 10};
  // The tick that AddLine returns for the riff becomes the start of the close, so the close
  // follows the six riff bars directly.
  AddLine(lead, kTurnClose, AddLine(lead, kRiff, Bar(4), riff), riff);
  AddLine(lead, kHomeClose, AddLine(lead, kRiff, Bar(12), riff), riff);
  AddLine(lead, kClimb, Bar(20), {100, 0, 0.95, 8});
  AddLine(lead, kTurnClose, AddLine(lead, kRiff, Bar(28), riff), riff);

  // Guitar and bass play the same way in the intro and all three riff sections. The arpeggio plays
  // in all of them except the first riff section.
  for (const auto* section : {&intro, &a1, &a2, &a3}) {
    AddChugs(guitar, *section);
    AddBassEighths(bass, *section);
    if (section != &a1) AddArpeggio(arp, *section, 52, 1, {0, 1, 2, 3, 4, 3, 2, 1}, 62, 0.6);
  }
  AddHeldPowerChords(guitar, b);
  AddBassQuarters(bass, b);
  AddPad(pad, b, 57, 76);

  // Intro: kick and hats, the snare joins, then a snare run into the tune.
  for (int bar = 0; bar < 4; ++bar) {
    AddDrums(drums, Bar(bar), kKick, "X.......X.......");
    if (bar < 3) AddDrums(drums, Bar(bar), kClosedHat, "x.o.x.o.x.o.x.o.", 0.8);
  }
  AddDrums(drums, Bar(2), kSnare, "....x.......x...");
  // In bar 3 the snare plays every other step in the first half, then every step in the second,
  // running into the riff at bar 4.
  AddDrums(drums, Bar(3), kSnare, "o.o.o.o.xxxxXXXX");
  // The last bar of each riff section is a fill. Its first bar crashes, and in the later two
  // sections its fifth bar crashes too.
  for (int section : {4, 12, 28})
    for (int bar = section; bar < section + 8; ++bar) {
      if (bar == section + 7) AddFill(drums, bar);
      else AddGroove(drums, bar, bar == section || (section != 4 && bar == section + 4));
    }
  // The B section crashes on its first and fifth bars and ends with a fill in bar 27.
  for (int bar = 20; bar < 28; ++bar) {
    if (bar == 27) AddFill(drums, bar);
    else AddHalfTime(drums, bar, bar == 20 || bar == 24);
  }

  song.tracks = {lead, guitar, bass, arp, pad, drums};
  return EncodeMidi(song);
}

}  // namespace daxo::sounds
