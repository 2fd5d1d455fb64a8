#pragma once
// Lossless PNG reading and writing for the game's pictures and frame dumps:
// 8-bit RGB or RGBA, or 8-bit grey for single-channel sheets, not interlaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage/image.h"

namespace daxo {

// Decodes an 8-bit RGB (alpha byte 0), RGBA or grey (red = green = blue, alpha 0)
// image. Throws std::runtime_error on anything else or on damaged data; checksums are
// not checked, so some damage reads as other pixels.
Image DecodePng(const uint8_t* data, size_t size);

// Encodes as 8-bit RGB, or RGBA from the top byte when `with_alpha`.
// The same image always gives the same bytes.
std::vector<uint8_t> EncodePng(const Image& image, bool with_alpha);
// Encodes `values`, `width` a row, as 8-bit grey: a third of the RGB bytes for a
// picture that has one channel.
std::vector<uint8_t> EncodeGreyPng(int width, int height, const std::vector<uint8_t>& values);

// Writes the file; throws std::runtime_error naming the path on failure.
void WritePngFile(const std::string& path, const Image& image, bool with_alpha);
Image ReadPngFile(const std::string& path);

}  // namespace daxo
