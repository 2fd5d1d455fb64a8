#pragma once
#include <cstdint>

namespace daxo {

struct Game;

constexpr int16_t kEscape = 27;

// A fighter's key: its letter and its column in the player's `KEY` row.
struct FighterKey {
  int16_t code;
  int column;
};
// A player's four keys by what they do. The two sets are mirror images, so the same
// column fires a different missile for each player.
struct FighterKeys {
  FighterKey jump, straight, up, down;
};
// Player 1's and player 2's; row 0 is unused, as in `KEY`.
inline constexpr FighterKeys kFighterKeys[3] = {
    {},
    {{'Q', 0}, {'S', 3}, {'A', 1}, {'Z', 2}},
    {{'O', 0}, {'J', 1}, {'K', 2}, {'M', 3}},
};

// Key-down (also each automatic repeat): Escape ends the program in every mode; on
// the title screen any key starts a match once the title hold is over; in a match
// the eight letters set their flags.
void Form_KeyDown(Game& g, int16_t KeyCode, int16_t Shift);
// Key-up, in every mode: the eight letters clear their flags.
void Form_KeyUp(Game& g, int16_t KeyCode, int16_t Shift);

}  // namespace daxo
