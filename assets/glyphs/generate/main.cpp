// Makes the menu's letters from a font file:
//   daxo_make_glyphs FONT.ttf OUTPUT_FOLDER
// writes OUTPUT_FOLDER/sans.png and sans.txt. The same font always gives the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "assets/glyphs/generate/glyph_sheet.h"

namespace {

void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: daxo_make_glyphs FONT.ttf OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const daxo::glyphs::GlyphFiles files = daxo::glyphs::MakeGlyphFiles(daxo::glyphs::ReadFontFile(argv[1]));
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    WriteFile(dir / "sans.png", files.sheet.data(), files.sheet.size());
    WriteFile(dir / "sans.txt", files.metrics.data(), files.metrics.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "daxo_make_glyphs: %s\n", e.what());
    return 1;
  }
  return 0;
}
