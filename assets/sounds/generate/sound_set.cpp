/*
 * Lists the five generated files in a fixed order, pairing each game file name with its
 * generator's bytes.
 */
#include "sound_set.h"

namespace daxo::sounds {

std::vector<SoundFile> MakeAllSounds() {
  return {
      {"CLICK.WAV", MakeClick()},      {"DAXO.WAV", MakeLaunch1()},    {"DAXO2.WAV", MakeLaunch2()},
      {"TITLE.MID", MakeTitleTheme()}, {"GAME.MID", MakeMatchTheme()},
  };
}

}  // namespace daxo::sounds
