#pragma once
// One frame of a match: background, jumps, launches, overlays, motion, fighters,
// missile flight, HP bars and the end-of-match rule, in that order.

namespace daxo {

struct Game;

void MatchFrame(Game& g);  // "GAME"

}  // namespace daxo
