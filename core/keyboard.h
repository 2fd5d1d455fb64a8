#pragma once
#include <cstdint>

namespace daxo {

struct Game;

constexpr int16_t kEscape = 27;

// Key-down (also each automatic repeat): Escape ends the program in every mode; on
// the title screen any key starts a match once the title hold is over; in a match
// the eight letters set their flags.
void Form_KeyDown(Game& g, int16_t KeyCode, int16_t Shift);
// Key-up, in every mode: the eight letters clear their flags.
void Form_KeyUp(Game& g, int16_t KeyCode, int16_t Shift);

}  // namespace daxo
