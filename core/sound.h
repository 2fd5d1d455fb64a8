#pragma once
#include <cstdint>
#include <string>

namespace daxo {

struct Game;

// Plays one effect file from the program's folder in the background; a new effect
// cuts off the one still playing. `name` begins with a backslash ("\DAXO.WAV").
void PlayWav(Game& g, const std::string& name);

// Background music: 0 opens BGMFILE and plays it, 1 stops and closes it, 2 restarts
// it from the beginning if it has ended. Any other code does nothing.
void BgmCtl(Game& g, int16_t code);

}  // namespace daxo
