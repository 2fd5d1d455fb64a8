#pragma once
// 16-bit mono PCM WAV encoding for the sound effects.
#include <cstdint>
#include <vector>

namespace daxo::sounds {

// Samples are in [-1, 1]; anything outside is clamped. Rounds to the nearest
// 16-bit step, so the same samples always give the same bytes.
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int sample_rate);

}  // namespace daxo::sounds
