#pragma once
// Laying a layer of premultiplied ARGB pixels over an opaque picture, for platforms
// that draw into memory themselves.
#include <cstdint>

namespace daxo {

// `layer` (`width` x `height`, `layer_pitch` pixels a row) over `dest` (0x00RRGGBB,
// `dest_pitch` pixels a row): each channel becomes layer + dest x (1 - alpha).
void BlendOver(const uint32_t* layer, int layer_pitch, int width, int height, uint32_t* dest, int dest_pitch);

// A premultiplied pixel as straight alpha, for systems that blend that way.
uint32_t Unpremultiplied(uint32_t argb);

}  // namespace daxo
