#include "backends/sdl/midi_file.h"

#include <algorithm>

namespace daxo {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute

uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  size_t at() const { return at_; }
  bool Byte(uint8_t& b) {
    if (at_ >= size_) return false;
    b = data_[at_++];
    return true;
  }
  bool Skip(uint32_t n) {
    if (size_ - at_ < n) return false;
    at_ += n;
    return true;
  }
  // A variable-length number: at most four bytes, 28 bits.
  bool Varlen(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  const uint8_t* here() const { return data_ + at_; }
  // A length as a variable-length number, then that many bytes.
  bool Block(const uint8_t*& body, uint32_t& length) {
    if (!Varlen(length)) return false;
    body = here();
    return Skip(length);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// An event as read from its track, timed in ticks.
struct TrackEvent {
  uint64_t tick;
  MidiEvent event;
  uint32_t tempo;  // non-zero: a tempo change, and nothing else
};

int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track's events onto `events`; its end (the end-of-track mark, or its
// last event) into `end_tick`. `cut` says the chunk ran past the end of the file.
bool ReadTrack(Reader r, bool cut, std::vector<TrackEvent>& events, std::vector<uint8_t>& sysex, uint64_t& end_tick,
               std::string& error) {
  uint64_t tick = 0;
  uint8_t running = 0;
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  for (;;) {
    if (r.AtEnd()) {
      if (cut) return fail("cut short");
      end_tick = tick;
      return true;
    }
    uint32_t delta;
    uint8_t status;
    if (!r.Varlen(delta) || !r.Byte(status)) return fail("cut short");
    tick += delta;
    const uint8_t* body;
    uint32_t length;
    if (status == 0xFF) {
      uint8_t type;
      if (!r.Byte(type) || !r.Block(body, length)) return fail("cut short");
      if (type == 0x2F) {
        end_tick = tick;
        return true;
      }
      if (type == 0x51 && length >= 3) {
        const uint32_t tempo = static_cast<uint32_t>(body[0]) << 16 | body[1] << 8 | body[2];
        if (tempo > 0) events.push_back({tick, {}, tempo});
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      if (!r.Block(body, length)) return fail("cut short");
      // A continuation packet (F7) carries raw bytes the synthesizer has no use for.
      uint32_t size = length;
      if (size > 0 && body[size - 1] == 0xF7) --size;
      if (status == 0xF0 && size > 0) {
        MidiEvent e;
        e.status = 0xF0;
        e.sysex_at = static_cast<uint32_t>(sysex.size());
        e.sysex_size = size;
        sysex.insert(sysex.end(), body, body + size);
        events.push_back({tick, e, 0});
      }
      continue;
    }
    if (status > 0xF0) return fail("holds a message that has no place in a file");
    MidiEvent e;
    if (status & 0x80) {
      running = status;
      if (!r.Byte(e.data1)) return fail("cut short");
    } else {
      if (!running) return fail("begins without a status byte");
      e.data1 = status;  // running status: this was already the first data byte
    }
    e.status = running;
    if (DataBytes(running) == 2 && !r.Byte(e.data2)) return fail("cut short");
    if ((e.data1 | e.data2) & 0x80) return fail("is damaged (a status byte where data belongs)");
    events.push_back({tick, e, 0});
  }
}

}  // namespace

bool ParseMidiFile(const uint8_t* data, size_t size, uint32_t sample_rate, MidiSequence& out, std::string& error) {
  out = MidiSequence();
  if (size < 14 || Big32(data) != 0x4D546864 /* MThd */) {
    error = "not a MIDI file";
    return false;
  }
  const uint32_t header_size = Big32(data + 4);
  const uint16_t format = Big16(data + 8);
  const uint16_t track_count = Big16(data + 10);
  const uint16_t division = Big16(data + 12);
  if (header_size < 6 || header_size > size - 8) {
    error = "damaged header";
    return false;
  }
  if (format > 2) {
    error = "unknown format " + std::to_string(format);
    return false;
  }

  // Seconds a tick = tick_num / den; tick_num follows the tempo in metrical time.
  unsigned __int128 den;
  uint64_t tick_num;
  const bool metrical = !(division & 0x8000);
  if (metrical) {
    if (division == 0) {
      error = "damaged header (no ticks a beat)";
      return false;
    }
    den = static_cast<unsigned __int128>(division) * 1000000u;
    tick_num = kDefaultTempo;
  } else {
    const int fps = 256 - (division >> 8);
    const int per_frame = division & 0xFF;
    if (per_frame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30)) {
      error = "damaged header (unknown timecode)";
      return false;
    }
    // 29 stands for the 29.97 frames a second of colour television.
    den = static_cast<unsigned __int128>(fps == 29 ? 30000 : fps) * per_frame;
    tick_num = fps == 29 ? 1001 : 1;
  }

  std::vector<TrackEvent> events;
  uint64_t end_tick = 0;
  int tracks = 0;
  Reader r(data, size);
  r.Skip(8 + header_size);
  while (tracks < track_count && size - r.at() >= 8) {
    const uint32_t id = Big32(r.here());
    const uint32_t length = Big32(r.here() + 4);
    r.Skip(8);
    const size_t available = std::min<size_t>(length, size - r.at());
    if (id != 0x4D54726B /* MTrk */) {  // a chunk of another kind: not ours to read
      if (!r.Skip(length)) break;
      continue;
    }
    ++tracks;
    std::vector<TrackEvent> track;
    uint64_t track_end = 0;
    if (!ReadTrack(Reader(r.here(), available), available < length, track, out.sysex, track_end, error)) {
      error = "track " + std::to_string(tracks) + " " + error;
      out = MidiSequence();
      return false;
    }
    events.insert(events.end(), track.begin(), track.end());
    end_tick = std::max(end_tick, track_end);
    r.Skip(static_cast<uint32_t>(available));
  }
  if (tracks == 0) {
    error = "holds no tracks";
    out = MidiSequence();
    return false;
  }
  if (tracks < track_count) {
    error = "cut short (" + std::to_string(tracks) + " of " + std::to_string(track_count) + " tracks)";
    out = MidiSequence();
    return false;
  }

  // Tracks play together: one list in tick order, earlier tracks first at a tie.
  std::stable_sort(events.begin(), events.end(),
                   [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });
  unsigned __int128 elapsed = 0;  // in 1/den seconds
  uint64_t at_tick = 0;
  auto frame_at = [&](uint64_t tick) {
    elapsed += static_cast<unsigned __int128>(tick - at_tick) * tick_num;
    at_tick = tick;
    const unsigned __int128 frame = elapsed * sample_rate / den;
    return frame > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(frame);
  };
  bool notes = false;
  out.events.reserve(events.size());
  for (const TrackEvent& e : events) {
    const uint64_t frame = frame_at(e.tick);
    if (e.tempo) {
      if (metrical) tick_num = e.tempo;
      continue;
    }
    if ((e.event.status & 0xF0) == 0x90 && e.event.data2 > 0) notes = true;
    out.events.push_back(e.event);
    out.events.back().frame = frame;
  }
  out.end_frame = frame_at(end_tick);
  if (!notes) {
    error = "holds no notes";
    out = MidiSequence();
    return false;
  }
  return true;
}

}  // namespace daxo
