/*
 * Builds the ordered list of soundfonts to try: the chosen path first, kept even when it does not
 * resolve, then each known path that resolves to a regular file, with files compared by canonical
 * path so each is listed once.
 */
#include "backends/sdl/soundfonts.h"

#include <algorithm>
#include <filesystem>

namespace daxo {

const std::vector<std::string> kKnownSoundFonts = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",  // 6 MB
    "/usr/share/sounds/sf2/default-GM.sf2",  // whatever the system chose
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",  // 141 MB
    "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts/FluidR3_GM.sf2",
};

std::vector<std::string> SoundFontCandidates(const char* chosen, const std::vector<std::string>& known) {
  namespace fs = std::filesystem;
  std::vector<std::string> fonts;
  std::vector<fs::path> files;  // where each one really is
  // A path whose canonical form fails, such as a missing file, is kept only when must_exist is
  // false.
  auto add = [&](const std::string& path, bool must_exist) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) {
      if (!must_exist) fonts.push_back(path);
      return;
    }
    if (!fs::is_regular_file(real, ec) && must_exist) return;
    // If default-GM.sf2 links to FluidR3_GM.sf2, the later FluidR3_GM.sf2 entry resolves to a file
    // already seen and is dropped.
    if (std::find(files.begin(), files.end(), real) != files.end()) return;
    files.push_back(real);
    fonts.push_back(path);
  };
  if (chosen && *chosen) add(chosen, false);
  for (const std::string& path : known) add(path, true);
  return fonts;
}

}  // namespace daxo
