/*
 * Builds a Standard MIDI File in memory. EncodeMidi validates the song, writes the header chunk,
 * then a conductor track of meta events, then one track per MidiTrack. Each track is first
 * collected as Events with absolute ticks and a sort key, so they can be added in any order; Chunk
 * sorts them, appends end-of-track at the shared end tick and converts ticks to delta times. Any
 * out-of-range value throws std::logic_error through Check before any bytes are returned.
 */
#include "midi_writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace daxo::sounds {
namespace {

// One timed event before encoding; (tick, order, pitch) is the key Chunk sorts by.
struct Event {
  uint32_t tick;
  int order;  // at one tick: set-up first, then note-offs, then note-ons
  // Tiebreak within one tick and order; set-up events reuse it as a sequence number so they keep
  // their intended order.
  int pitch;
  std::vector<uint8_t> bytes;
};

// Writes v as a MIDI variable-length quantity: seven bits per byte, most significant group first,
// high bit set on every byte but the last. Example: 480 (0x1E0) becomes 0x83 0x60.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  // The lowest group has no continuation bit because the reverse copy below puts it last.
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

// Big-endian, as chunk lengths require.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Meta(uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b{0xFF, type};
  PutVarLen(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::logic_error("midi: " + what);
}

std::vector<uint8_t> Chunk(std::vector<Event> events, uint32_t end_tick) {
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.tick, a.order, a.pitch) < std::tie(b.tick, b.order, b.pitch);
  });
  // Appended after sorting, so it is always the final event whatever the ticks of the others.
  events.push_back({end_tick, 3, 0, Meta(0x2F, {})});
  std::vector<uint8_t> body;
  uint32_t now = 0;
  for (const Event& e : events) {
    // Sorting makes ticks non-decreasing, so this unsigned difference is the delta from the
    // previous event.
    PutVarLen(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
  Put32(chunk, static_cast<uint32_t>(body.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

std::vector<uint8_t> InstrumentChunk(const MidiTrack& t, uint32_t end_tick) {
  // Checked before the cast so that OR-ing ch into a status nibble yields a valid status byte.
  Check(t.channel >= 0 && t.channel < 16, t.name + ": channel");
  const uint8_t ch = static_cast<uint8_t>(t.channel);
  std::vector<Event> ev;
  ev.push_back({0, 0, 0, Meta(0x03, Text(t.name))});
  // The drum channel gets no program change.
  if (t.channel != kDrumChannel) {
    Check(t.program >= 0 && t.program < 128, t.name + ": program");
    ev.push_back({0, 0, 1, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(t.program)}});
  }
  // Every controller goes at tick 0 with order 0, and n places it after the track name (0) and
  // program (1).
  auto cc = [&](int n, uint8_t c, int v) {
    Check(v >= 0 && v < 128, t.name + ": controller value");
    ev.push_back({0, 0, n, {static_cast<uint8_t>(0xB0 | ch), c, static_cast<uint8_t>(v)}});
  };
  // General MIDI controllers: 7 volume, 10 pan, 91 reverb send, 93 chorus send (always 0).
  cc(2, 7, t.volume);
  cc(3, 10, t.pan);
  cc(4, 91, t.reverb);
  cc(5, 93, 0);

  std::map<int, uint32_t> busy_until;  // pitch -> end of the last note seen
  std::vector<MidiNote> notes = t.notes;
  // Sorting by start lets the overlap check compare each note only with the previous note of the
  // same pitch.
  std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) { return a.start < b.start; });
  for (const MidiNote& n : notes) {
    const std::string at = t.name + " at tick " + std::to_string(n.start);
    Check(n.pitch >= 0 && n.pitch < 128, at + ": pitch");
    Check(n.velocity > 0 && n.velocity < 128, at + ": velocity");
    Check(n.length > 0 && n.start + n.length <= end_tick, at + ": length");
    auto it = busy_until.find(n.pitch);
    // A note may begin exactly where the previous one of its pitch ends: its note-off (order 1)
    // sorts before the new note-on (order 2).
    Check(it == busy_until.end() || it->second <= n.start, at + ": overlaps the same pitch");
    busy_until[n.pitch] = n.start + n.length;
    const uint8_t p = static_cast<uint8_t>(n.pitch);
    ev.push_back({n.start, 2, n.pitch, {static_cast<uint8_t>(0x90 | ch), p, static_cast<uint8_t>(n.velocity)}});
    ev.push_back({n.start + n.length, 1, n.pitch, {static_cast<uint8_t>(0x80 | ch), p, 64}});
  }
  return Chunk(std::move(ev), end_tick);
}

}  // namespace

std::vector<uint8_t> EncodeMidi(const MidiSong& song) {
  // The header stores division in 16 bits and a set top bit would mean SMPTE timing, so it must
  // stay below 0x8000.
  Check(song.division > 0 && song.division < 0x8000, "division");
  Check(song.bpm > 0, "tempo");
  // Ticks per bar; with the defaults 480 * 4 = 1920.
  const uint32_t bar = static_cast<uint32_t>(song.division * song.beats_per_bar);
  Check(song.end_tick > 0 && song.end_tick % bar == 0, "the piece must end on a bar line");

  // "MThd", header length 6, format 1.
  std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  // Counts the conductor track as well as the instrument tracks.
  const size_t tracks = song.tracks.size() + 1;
  out.push_back(static_cast<uint8_t>(tracks >> 8));
  out.push_back(static_cast<uint8_t>(tracks));
  out.push_back(static_cast<uint8_t>(song.division >> 8));
  out.push_back(static_cast<uint8_t>(song.division));

  // Microseconds per quarter note: 120 bpm gives 500000.
  const uint32_t us = 60000000u / static_cast<uint32_t>(song.bpm);
  std::vector<Event> conductor;
  conductor.push_back({0, 0, 0, Meta(0x03, Text(song.title))});
  // Time signature: numerator, denominator as a power of two (2 means quarter), 24 MIDI clocks per
  // click, 8 thirty-seconds per quarter.
  conductor.push_back({0, 0, 1, Meta(0x58, {static_cast<uint8_t>(song.beats_per_bar), 2, 24, 8})});
  // Key signature takes sharps as a signed byte, so -2 (two flats) is written as 0xFE.
  conductor.push_back(
      {0, 0, 2,
       Meta(0x59, {static_cast<uint8_t>(static_cast<int8_t>(song.key_sharps)), song.minor ? uint8_t{1} : uint8_t{0}})});
  conductor.push_back(
      {0, 0, 3, Meta(0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)})});
  const std::vector<uint8_t> c = Chunk(std::move(conductor), song.end_tick);
  out.insert(out.end(), c.begin(), c.end());
  for (const MidiTrack& t : song.tracks) {
    const std::vector<uint8_t> chunk = InstrumentChunk(t, song.end_tick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace daxo::sounds
