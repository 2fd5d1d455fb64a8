// Which soundfonts the music tries, in which order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/soundfonts.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

TEST(SoundFonts, TheVariableFirstThenTheKnownOnesThatExistEachOnce) {
  const fs::path dir = fs::temp_directory_path() / ("daxo-fonts-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"small.sf2", "large.sf2", "mine.sf2"}) std::ofstream(dir / name) << "RIFF";
  fs::create_symlink(dir / "large.sf2", dir / "default.sf2");  // a second name for the large one
  fs::create_directory(dir / "folder.sf2");
  auto at = [&](const char* name) { return (dir / name).string(); };
  const std::vector<std::string> known = {at("small.sf2"), at("missing.sf2"), at("folder.sf2"), at("default.sf2"),
                                          at("large.sf2")};
  const struct {
    const char* what;
    const char* variable;
    std::vector<std::string> fonts;
  } cases[] = {
      {"unset", nullptr, {at("small.sf2"), at("default.sf2")}},
      {"empty", "", {at("small.sf2"), at("default.sf2")}},
      {"a font of its own", "mine.sf2", {at("mine.sf2"), at("small.sf2"), at("default.sf2")}},
      // A wrong path is still tried, so the player is told why their choice is not heard.
      {"a missing file", "nowhere.sf2", {at("nowhere.sf2"), at("small.sf2"), at("default.sf2")}},
      {"one of the known", "large.sf2", {at("large.sf2"), at("small.sf2")}},
  };
  for (const auto& c : cases) {
    const std::string variable = c.variable && *c.variable ? at(c.variable) : "";
    EXPECT_EQ(SoundFontCandidates(c.variable ? variable.c_str() : nullptr, known), c.fonts) << c.what;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace daxo
