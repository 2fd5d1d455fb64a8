#pragma once
// Who plays whom when the computer plays, and who won, in the player's words: the
// window's title on the desktop and the page's bar say them.
#include <string>

#include "opponent/computer.h"

namespace daxo::app {

// "you (left) against the computer (right, normal)", "the computer (left, easy)
// against the computer (right, hard)"; empty when two people play.
std::string WhoPlaysWhom(const opponent::ComputerOptions& computer);

// Who won a match by its WINNER (1 the left, 2 the right, 3 a draw): "you won", "the
// computer won", "the left computer won", "a draw"; empty when two people play or no
// match has ended.
std::string WhoWon(const opponent::ComputerOptions& computer, int winner);

// The window's title words: who plays whom, and after a match who won.
std::string TitleWords(const std::string& who, const std::string& won);

}  // namespace daxo::app
