#pragma once
// One frame of a match: background, jumps, launches, overlays, motion, fighters,
// missile flight, HP bars and the end-of-match rule, in that order.

#include <cstdint>

namespace daxo {

struct Game;

// A held jump key starts a rise from the floor or in mid-air, but not at the top.
void StartJump(bool key, int16_t& JUMP, int16_t Y);

// Rising climbs 50 and gravity pulls 25 in every frame, so a rise nets 25 a frame;
// the rise stops once it has passed -50.
void MoveFighter(int16_t& Y, int16_t& JUMP);

void MatchFrame(Game& g);  // "GAME"

}  // namespace daxo
