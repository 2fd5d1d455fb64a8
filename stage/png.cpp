#include "stage/png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace daxo {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  PutBe32(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBe32(out, static_cast<uint32_t>(crc));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Applies (encode) or undoes (decode) one row's filter. `prev` is the previous raw row.
void Filter(int type, const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t n, int bpp, bool decode) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* raw = decode ? out : in;
    const int a = i >= static_cast<size_t>(bpp) ? raw[i - bpp] : 0;
    const int b = prev ? prev[i] : 0;
    const int c = (prev && i >= static_cast<size_t>(bpp)) ? prev[i - bpp] : 0;
    int pred = 0;
    switch (type) {
      case 0: pred = 0; break;
      case 1: pred = a; break;
      case 2: pred = b; break;
      case 3: pred = (a + b) / 2; break;
      case 4: pred = Paeth(a, b, c); break;
      default: throw std::runtime_error("PNG: unknown row filter");
    }
    out[i] = static_cast<uint8_t>(decode ? in[i] + pred : in[i] - pred);
  }
}

}  // namespace

Image DecodePng(const uint8_t* data, size_t size) {
  if (size < 8 || std::memcmp(data, kSignature.data(), 8) != 0) throw std::runtime_error("not a PNG file");
  size_t pos = 8;
  uint32_t width = 0, height = 0;
  int color_type = -1;
  std::vector<uint8_t> compressed;
  bool ended = false;
  while (!ended) {
    if (pos + 12 > size) throw std::runtime_error("PNG: truncated");
    const uint32_t length = ReadBe32(data + pos);
    if (length > size - pos - 12) throw std::runtime_error("PNG: truncated chunk");
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = data + pos + 8;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13) throw std::runtime_error("PNG: bad header");
      width = ReadBe32(body);
      height = ReadBe32(body + 4);
      color_type = body[9];
      if (body[8] != 8 || (color_type != 2 && color_type != 6) || body[12] != 0)
        throw std::runtime_error("PNG: only 8-bit RGB or RGBA, not interlaced");
      if (width == 0 || height == 0 || width > 16384 || height > 16384) throw std::runtime_error("PNG: bad size");
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      compressed.insert(compressed.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
    pos += 12 + length;
  }
  if (color_type < 0) throw std::runtime_error("PNG: no header");
  const int bpp = color_type == 6 ? 4 : 3;
  const size_t stride = static_cast<size_t>(width) * bpp;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_size, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
      raw_size != raw.size())
    throw std::runtime_error("PNG: damaged image data");

  Image image(static_cast<int>(width), static_cast<int>(height));
  std::vector<uint8_t> row(stride), prev(stride);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = raw.data() + y * (stride + 1);
    Filter(line[0], line + 1, y ? prev.data() : nullptr, row.data(), stride, bpp, true);
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = row.data() + x * bpp;
      const uint32_t alpha = bpp == 4 ? p[3] : 0;
      image.at(static_cast<int>(x), static_cast<int>(y)) = (alpha << 24) | Rgb(p[0], p[1], p[2]);
    }
    std::swap(row, prev);
  }
  return image;
}

std::vector<uint8_t> EncodePng(const Image& image, bool with_alpha) {
  const int bpp = with_alpha ? 4 : 3;
  const size_t stride = static_cast<size_t>(image.width) * bpp;
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * image.height);
  std::vector<uint8_t> row(stride), prev(stride), best(stride), trial(stride);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t v = image.at(x, y);
      uint8_t* p = row.data() + static_cast<size_t>(x) * bpp;
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      if (with_alpha) p[3] = static_cast<uint8_t>(v >> 24);
    }
    // Pick the filter with the smallest sum of magnitudes, the usual heuristic.
    int best_type = 0;
    uint64_t best_cost = UINT64_MAX;
    for (int type = 0; type <= 4; ++type) {
      Filter(type, row.data(), y ? prev.data() : nullptr, trial.data(), stride, bpp, false);
      uint64_t cost = 0;
      for (uint8_t b : trial) cost += b < 128 ? b : 256 - b;
      if (cost < best_cost) {
        best_cost = cost;
        best_type = type;
        best.swap(trial);
      }
    }
    raw.push_back(static_cast<uint8_t>(best_type));
    raw.insert(raw.end(), best.begin(), best.end());
    std::swap(row, prev);
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("PNG: compression failed");
  packed.resize(packed_size);

  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(image.width));
  PutBe32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, static_cast<uint8_t>(with_alpha ? 6 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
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
