#include "stage/png.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

// Only the PNG reader, from memory: less code that outside bytes can reach. Its
// failure texts stay out, as one of them is written to a shared buffer and the
// pictures are decoded on two threads.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace daxo {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxSide = 16384;

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The file's layout, checked before the library sees it. The library reads many more
// kinds (palettes, grey, 16-bit, interlaced) than the game writes, would take a chunk
// ahead of the header that changes how it reads the rest, and copies from a null
// buffer on an empty first data chunk; it also sizes its buffers from the header
// alone. Returns the channels in the file.
int CheckLayout(const uint8_t* data, size_t size) {
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) throw std::runtime_error("not a PNG file");
  if (size < 8 + 12 + 13 || ReadBe32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    throw std::runtime_error("PNG: bad header");
  const uint8_t* header = data + 16;
  const uint32_t width = ReadBe32(header), height = ReadBe32(header + 4);
  const uint8_t depth = header[8], color_type = header[9], interlace = header[12];
  if (depth != 8 || (color_type != 0 && color_type != 2 && color_type != 6) || interlace != 0)
    throw std::runtime_error("PNG: only 8-bit RGB, RGBA or grey, not interlaced");
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) throw std::runtime_error("PNG: bad size");
  const int channels = color_type == 6 ? 4 : color_type == 2 ? 3 : 1;

  uint64_t compressed = 0;
  for (size_t pos = 8;;) {
    if (size - pos < 12) throw std::runtime_error("PNG: truncated");
    const uint32_t length = ReadBe32(data + pos);
    if (length > size - pos - 12) throw std::runtime_error("PNG: truncated chunk");
    const uint8_t* type = data + pos + 4;
    pos += 12 + length;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (length == 0) throw std::runtime_error("PNG: empty image data chunk");
      compressed += length;
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  // Deflate packs at most 1032 bytes into one; less data than that cannot fill the image.
  const uint64_t raw = (uint64_t{width} * channels + 1) * height;
  if (raw / 1032 > compressed) throw std::runtime_error("PNG: too little image data for its size");
  return channels;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// What the reader would refuse is not written; it also keeps the library's int sizes small.
void CheckSize(int width, int height, size_t values) {
  if (width <= 0 || height <= 0 || width > static_cast<int>(kMaxSide) || height > static_cast<int>(kMaxSide) ||
      values != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw std::runtime_error("PNG: bad size");
}

}  // namespace

Image DecodePng(const uint8_t* data, size_t size) {
  // Grey is widened to RGB by the library.
  const int channels = std::max(CheckLayout(data, size), 3);
  // The library takes an int length; no picture of the game comes near.
  if (size > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("PNG: file too large");
  int width = 0, height = 0, in_file = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &in_file, channels), stbi_image_free);
  if (!pixels) throw std::runtime_error("PNG: damaged image data");

  Image image(width, height);
  const stbi_uc* p = pixels.get();
  for (uint32_t& out : image.pixels) {
    // RGB keeps the alpha byte 0, as the game's pictures need.
    const uint32_t alpha = channels == 4 ? p[3] : 0;
    out = (alpha << 24) | Rgb(p[0], p[1], p[2]);
    p += channels;
  }
  return image;
}

std::vector<uint8_t> EncodePng(const Image& image, bool with_alpha) {
  CheckSize(image.width, image.height, image.pixels.size());
  const int channels = with_alpha ? 4 : 3;
  std::vector<uint8_t> raw(image.pixels.size() * channels);
  uint8_t* p = raw.data();
  for (const uint32_t v : image.pixels) {
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
    if (with_alpha) p[3] = static_cast<uint8_t>(v >> 24);
    p += channels;
  }
  std::vector<uint8_t> out;
  if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, channels, raw.data(),
                              image.width * channels))
    throw std::runtime_error("PNG: encoding failed");
  return out;
}

std::vector<uint8_t> EncodeGreyPng(int width, int height, const std::vector<uint8_t>& values) {
  CheckSize(width, height, values.size());
  std::vector<uint8_t> out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 1, values.data(), width))
    throw std::runtime_error("PNG: encoding failed");
  return out;
}

void WritePngFile(const std::string& path, const Image& image, bool with_alpha) {
  const std::vector<uint8_t> bytes = EncodePng(image, with_alpha);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

Image ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes.data(), bytes.size());
}

}  // namespace daxo
