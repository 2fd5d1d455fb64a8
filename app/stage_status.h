#pragma once
// What the stage says besides the game: who plays whom, who won, online play's state,
// and the sitting's score, for a player in full screen who never sees the window's
// title. At the title it stays; in a match it shows only briefly, at the match's start
// or when it changes, so it never covers the fighters for long.
#include <string>
#include <vector>

#include "core/game_state.h"

namespace daxo::app {

class StageStatus {
 public:
  // In a match, how long the words stay: about a second and a half.
  static constexpr int kMatchPasses = 90;

  // The words the window's title has beside the game's name; empty: none.
  void SetWords(const std::string& words);
  // After each pass, with the state it left and the branch that ran (a match is set
  // up by a pass that ran "GAMEIN" and leaves "GAME"). `pairing` counts the changes of
  // opponent: the score starts again with each.
  void AfterPass(const GameState& state, Mode ran, int pairing);

  // The words the stage shows now, a line each, and the score ("3 - 2") when it shows
  // one; both empty: nothing, the game's own picture.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Score() const { return score_; }
  // Counts each change of what it shows.
  int version() const { return version_; }
  // Each side's wins since the opponent last changed.
  int wins(int p) const { return wins_[p == 2 ? 1 : 0]; }

 private:
  void Show();

  std::string words_;
  std::string shown_kind_;  // the words without their figures: a new round trip is no news
  int wins_[2] = {0, 0};
  bool decided_ = false;  // a match has ended in this pairing
  int pairing_ = 0;
  Mode mode_ = Mode::kNone;
  int showing_ = 0;  // in a match, passes left to show the words
  std::vector<std::string> lines_;
  std::string score_;
  int version_ = 0;
};

}  // namespace daxo::app
