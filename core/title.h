#pragma once
// The branches that are not the match itself: the title, the match set-up and the
// result sequence.

namespace daxo {

struct Game;

void TitleInBranch(Game& g);  // "TITLEIN": draw the title, start its music, hold it 800 ms
void TitleBranch(Game& g);  // "TITLE": wait for a key
void GameInBranch(Game& g);  // "GAMEIN": start the match music, set up the fighters and slots
void DemoBranch(Game& g);  // "DEMO": one frame of the result sequence

}  // namespace daxo
