#pragma once
// The game's five sound files, each made by its own generator.
#include <cstdint>
#include <string>
#include <vector>

namespace daxo::sounds {

std::vector<uint8_t> MakeClick();  // CLICK.WAV: start-up click
std::vector<uint8_t> MakeLaunch1();  // DAXO.WAV: player 1 missile launch
std::vector<uint8_t> MakeLaunch2();  // DAXO2.WAV: player 2 missile launch
std::vector<uint8_t> MakeTitleTheme();  // TITLE.MID
std::vector<uint8_t> MakeMatchTheme();  // GAME.MID

struct SoundFile {
  std::string name;  // the exact file name the game opens
  std::vector<uint8_t> bytes;
};

// All five, in a fixed order. Deterministic: the same bytes on every run.
std::vector<SoundFile> MakeAllSounds();

}  // namespace daxo::sounds
