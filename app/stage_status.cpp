/*
 * Turns the title's words and each pass's game state into the lines and score the stage draws.
 * SetWords and AfterPass update shared state and both end in Show, which rebuilds lines and score
 * and bumps the version only when either differs.
 */
#include "app/stage_status.h"

#include <cctype>

namespace daxo::app {
namespace {

std::string WithoutFigures(const std::string& words) {
  std::string kind;
  for (char c : words)
    if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
  return kind;
}

bool InMatch(Mode mode) { return mode == Mode::kGameIn || mode == Mode::kGame; }

}  // namespace

void StageStatus::SetWords(const std::string& words) {
  if (words == words_) return;
  words_ = words;
  const std::string kind = WithoutFigures(words);
  // Without figures, "playing online, 40 ms" and "playing online, 55 ms" are the same kind: the
  // new words replace the old, but a match's showing time does not restart.
  if (kind != shown_kind_) {
    shown_kind_ = kind;
    if (InMatch(mode_)) showing_ = kMatchPasses;
  }
  Show();
}

void StageStatus::AfterPass(const GameState& state, Mode ran, int pairing) {
  if (pairing != pairing_) {
    pairing_ = pairing;
    wins_[0] = wins_[1] = 0;
    decided_ = false;
  }
  if (ran == Mode::kGameIn) {
    showing_ = kMatchPasses;
  } else if (InMatch(state.MODE) && showing_ > 0) {
    --showing_;
  }
  // A pass leaving kDemo with CNT at 0 is taken as a match's end: WINNER 1 or 2 adds that side a
  // win, any other value only marks the pairing decided.
  if (state.MODE == Mode::kDemo && state.CNT == 0) {
    if (state.WINNER == 1 || state.WINNER == 2) ++wins_[state.WINNER - 1];
    decided_ = true;
  }
  mode_ = state.MODE;
  Show();
}

void StageStatus::Show() {
  std::vector<std::string> lines;
  if ((!InMatch(mode_) || showing_ > 0) && !words_.empty()) lines.push_back(words_);
  std::string score;
  if (decided_ && !InMatch(mode_)) score = std::to_string(wins_[0]) + " - " + std::to_string(wins_[1]);
  if (lines == lines_ && score == score_) return;
  lines_ = std::move(lines);
  score_ = std::move(score);
  ++version_;
}

}  // namespace daxo::app
