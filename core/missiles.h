#pragma once
// Both players' missiles: the launch from the held fire keys and the flight with
// its leave test, hit zones, damage and painting. Rows: player 1 is row 0.

namespace daxo {

struct Game;

// Fills the highest free slot (never slot 0) of player `p` (1 or 2) from its fire
// keys and the shooter's current height, and plays the launch sound.
void MissileLaunch(Game& g, int p);

// Moves every missile of player `p`, frees those that leave or hit, takes HP off
// the opponent, and paints the missiles and explosions.
void MissileFlight(Game& g, int p);

}  // namespace daxo
