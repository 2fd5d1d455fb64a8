// The menu's letters: the committed files are exactly what the generator makes from
// the font, and the program reads them whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef DAXO_MENU_FONT
#include "assets/glyphs/generate/glyph_sheet.h"
#endif
#include "menu/font.h"

namespace daxo::menu {
namespace {

namespace fs = std::filesystem;

// DAXO_SOURCE_DIR points at the source tree, so both tests read the committed files, not copies in
// the build directory.
const fs::path kGlyphDir = fs::path(DAXO_SOURCE_DIR) / "assets" / "glyphs";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the file whole and in binary mode, so the PNG's bytes and the metrics' line ends arrive
  // unchanged.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Glyphs, CommittedFilesAreWhatTheGeneratorMakes) {
#ifndef DAXO_MENU_FONT
  GTEST_SKIP() << "the letters are made, and held to the font, on the building machine";
#else
  std::vector<uint8_t> font;
  try {
    // A font that cannot be read throws runtime_error; it is turned into a failure that says where
    // the font comes from.
    font = glyphs::ReadFontFile(DAXO_MENU_FONT);
  } catch (const std::runtime_error& e) {
    FAIL() << e.what() << ": the letters are made from DejaVu Sans (Debian's fonts-dejavu-core; scripts/setup)";
  }
  const glyphs::GlyphFiles made = glyphs::MakeGlyphFiles(font);
  // The sheet is a byte vector; copied into a string, it compares with Slurp's result in one
  // check.
  EXPECT_TRUE(std::string(made.sheet.begin(), made.sheet.end()) == Slurp(kGlyphDir / "sans.png"))
      << "assets/glyphs/sans.png: run `cmake --build <dir> --target glyphs` and commit the result";
  EXPECT_EQ(made.metrics, Slurp(kGlyphDir / "sans.txt"))
      << "assets/glyphs/sans.txt: run `cmake --build <dir> --target glyphs` and commit the result";
  // Small enough to build in and to fetch with the page.
  EXPECT_LT(made.sheet.size() + made.metrics.size(), 40u * 1024);
#endif
}

TEST(Glyphs, DamagedOrIncompleteMetricsAreRefused) {
  const std::string sheet = Slurp(kGlyphDir / "sans.png"), metrics = Slurp(kGlyphDir / "sans.txt");
  const auto* png = reinterpret_cast<const uint8_t*>(sheet.data());
  // The unchanged pair loads, so each refusal below comes from its one change alone.
  EXPECT_NO_THROW(Font(png, sheet.size(), metrics));
  // The metrics with the line that starts with `start` made `line`.
  auto with_line = [&](const std::string& start, const std::string& line) {
    std::string changed = metrics;
    // Searching for a newline before `start` matches only whole lines, and never the first line;
    // when nothing matches, npos + 1 wraps to 0, which the next check catches.
    const size_t at = changed.find("\n" + start) + 1;
    EXPECT_NE(at, 0u) << start;
    // Replaces up to, but not including, the line's newline, so an empty replacement leaves a
    // blank line.
    return changed.replace(at, changed.find('\n', at) - at, line);
  };
  const struct {
    const char* what;
    std::string metrics;
  } cases[] = {
      {"a character left out", with_line("glyph 65 ", "")},
      {"a box off the sheet", with_line("glyph 65 ", "glyph 65 1401 250 0 20 20 0 -20")},
      {"a character out of range", with_line("glyph 65 ", "glyph 65 1401 0 0 20 20 0 -20\nglyph 127 1 0 0 1 1 0 0")},
      {"no field line", with_line("field ", "")},
      {"a word that is not a number", with_line("kern 65 86 ", "kern 65 V -131")},
      {"a line of the wrong length", with_line("kern 65 86 ", "kern 65 86")},
      {"an unknown line", metrics + "ligature 102 105\n"},
  };
  // Each case differs from the good metrics in one place and must make the constructor throw
  // runtime_error.
  for (const auto& c : cases) EXPECT_THROW(Font(png, sheet.size(), c.metrics), std::runtime_error) << c.what;
}

}  // namespace
}  // namespace daxo::menu
