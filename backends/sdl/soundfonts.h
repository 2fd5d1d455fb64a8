#pragma once
// Which General MIDI soundfont the music uses: exactly one, the first that loads.
#include <string>
#include <vector>

namespace daxo {

// Where the common Linux distributions put a General MIDI soundfont, the small
// ones first: loading one costs as much memory as the file's size.
extern const std::vector<std::string> kKnownSoundFonts;

// The fonts to try, in order: `chosen` (the DAXO_SOUNDFONT variable, when set and
// not empty) first, whether or not it exists, so a wrong path is told; then every
// known font that exists, each file once however many links lead to it.
std::vector<std::string> SoundFontCandidates(const char* chosen, const std::vector<std::string>& known);

}  // namespace daxo
