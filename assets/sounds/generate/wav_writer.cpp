/*
 * Builds a complete 16-bit mono PCM WAV file in memory: a RIFF header, a 16-byte fmt chunk, then a
 * data chunk of one little-endian two-byte sample per input value.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace daxo::sounds {
namespace {

void Put(std::vector<uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int sample_rate) {
  const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_size + 1);
  Put(out, "RIFF");
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data, plus
  // a pad byte for odd data, which never happens since each sample adds two bytes.
  Put32(out, 36 + data_size + (data_size & 1));
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sample_rate));
  // Bytes a second: two bytes a frame, so 22050 Hz gives 44100; block align 2 and 16 bits follow.
  Put32(out, static_cast<uint32_t>(sample_rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  Put(out, "data");
  Put32(out, data_size);
  for (double s : samples) {
    // Both ends map to ±32767, so -32768 is never produced; 0.5 gives 16383.5, which rounds away
    // from zero to 16384.
    const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    // The cast through int16_t keeps the two's-complement bits, so -1 is written as 0xFFFF.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return out;
}

}  // namespace daxo::sounds
