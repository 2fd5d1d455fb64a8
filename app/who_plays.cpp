/*
 * Puts the computer's part in a match into words from ComputerOptions: side 0 is the left and side
 * 1 the right, and a side with no level is the player. WhoPlaysWhom and WhoWon give empty text
 * when no computer plays, and TitleWords joins them.
 */
#include "app/who_plays.h"

namespace daxo::app {
namespace {

constexpr const char* kPlace[2] = {"left", "right"};

std::string Side(const opponent::ComputerOptions& computer, int side) {
  const std::optional<opponent::Level>& level = computer.side[side];
  if (!level) return std::string("you (") + kPlace[side] + ")";
  return std::string("the computer (") + kPlace[side] + ", " + std::string(opponent::NameOf(*level)) + ")";
}

}  // namespace

std::string WhoPlaysWhom(const opponent::ComputerOptions& computer) {
  if (!computer.any()) return "";
  return Side(computer, 0) + " against " + Side(computer, 1);
}

std::string WhoWon(const opponent::ComputerOptions& computer, int winner) {
  // Winner 0, or any value outside 1 to 3, means no result to report.
  if (!computer.any() || winner < 1 || winner > 3) return "";
  if (winner == 3) return "a draw";
  // Winner 1 maps to side 0 (left), winner 2 to side 1 (right).
  const int side = winner - 1;
  if (!computer.side[side]) return "you won";
  // Against itself, "the computer won" would not say which.
  if (computer.side[1 - side]) return std::string("the ") + kPlace[side] + " computer won";
  return "the computer won";
}

std::string TitleWords(const std::string& who, const std::string& won) {
  // Without both parts the title is just who plays, so it is empty when two people play.
  if (who.empty() || won.empty()) return who;
  return who + " - " + won;
}

}  // namespace daxo::app
