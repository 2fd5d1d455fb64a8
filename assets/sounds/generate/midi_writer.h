#pragma once
// Standard MIDI File (format 1) writing: one conductor track with the tempo,
// metre and key, then one track per instrument on its own channel.
#include <cstdint>
#include <string>
#include <vector>

namespace daxo::sounds {

inline constexpr int kDrumChannel = 9;  // "channel 10" in General MIDI terms

struct MidiNote {
  uint32_t start = 0;  // ticks
  uint32_t length = 0;  // ticks, > 0
  int pitch = 60;
  int velocity = 100;
};

struct MidiTrack {
  std::string name;
  int channel = 0;
  int program = 0;  // General MIDI program 0..127; ignored on the drum channel
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  std::vector<MidiNote> notes;
};

struct MidiSong {
  std::string title;
  int division = 480;  // ticks per quarter note
  int bpm = 120;
  int beats_per_bar = 4;
  int key_sharps = 0;  // negative for flats
  bool minor = false;
  uint32_t end_tick = 0;  // every track ends here, on a bar line
  std::vector<MidiTrack> tracks;
};

// Throws std::logic_error on a note that runs past end_tick, overlaps another
// note of the same pitch on its channel, or has values outside MIDI's ranges,
// so a slip in a score cannot produce a hanging note.
std::vector<uint8_t> EncodeMidi(const MidiSong& song);

}  // namespace daxo::sounds
