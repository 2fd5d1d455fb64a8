#pragma once
// The menu's letters, made once at build time from a font file: a signed distance
// field of every printable ASCII character on one grey sheet, and a text file of the
// metrics that place them.
#include <cstdint>
#include <string>
#include <vector>

namespace daxo::glyphs {

struct GlyphFiles {
  std::vector<uint8_t> sheet;  // sans.png: 8-bit grey, 255 deep inside a stroke
  std::string metrics;  // sans.txt
};

// The same font always gives the same bytes. Throws std::runtime_error on a font it
// cannot read or one without the characters.
GlyphFiles MakeGlyphFiles(const std::vector<uint8_t>& font);

// The whole font file; throws std::runtime_error naming the path when it cannot.
std::vector<uint8_t> ReadFontFile(const std::string& path);

}  // namespace daxo::glyphs
