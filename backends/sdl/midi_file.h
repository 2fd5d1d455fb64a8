#pragma once
// Standard MIDI Files read into one timed list of the messages a synthesizer plays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace daxo {

struct MidiEvent {
  uint64_t frame = 0;  // when it sounds, in output frames from the start
  uint8_t status = 0;  // a channel message's status byte, or 0xF0 for a system exclusive
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t sysex_at = 0;  // a system exclusive's bytes in MidiSequence::sysex, without F0/F7
  uint32_t sysex_size = 0;
};

struct MidiSequence {
  std::vector<MidiEvent> events;  // in the order they are played
  std::vector<uint8_t> sysex;
  uint64_t end_frame = 0;  // where the last track ends: the piece is over here
};

// Reads a whole file (formats 0, 1 and 2; tempo changes; timecode divisions) and
// times it for `sample_rate` frames a second. Tracks play together; at the same
// tick, earlier tracks go first. On failure, `error` says what is wrong in a few
// words and `out` is left empty. A file that holds no note counts as a failure,
// since there is nothing to play.
bool ParseMidiFile(const uint8_t* data, size_t size, uint32_t sample_rate, MidiSequence& out, std::string& error);

}  // namespace daxo
