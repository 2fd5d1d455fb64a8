#pragma once
// The state trace: one JSON line after every pass's branch with the game state
// record's fields, and what the devices were asked since the line before. The replay
// runner prints it; `daxo --trace` and the page's online trace write it from a real
// run, so that they compare field by field. Built without streams, for the page.
#include <string>
#include <vector>

#include "core/game_state.h"

namespace daxo {

// What the game asked of the devices since the last line.
struct DeviceCalls {
  std::vector<std::string> wav;  // the names given for effects
  std::vector<std::string> mci;  // the music commands' exact texts
  std::vector<std::string> display;  // "change WxHxB", "cursor hide", "cursor show"
};

// The line after pass `pass`, newline included.
std::string PassLine(int pass, const GameState& state, const DeviceCalls& calls);
// The last line, when Escape (`closed` false) or a close request ended the program
// after pass `pass`.
std::string EndLine(bool closed, int pass, const DeviceCalls& calls);

// A double in its shortest form that reads back to the same value, written out
// plainly (0.0002, not 2e-04) unless the exponent is extreme: what the desktop's
// std::to_chars writes. The browser's library has no floating-point to_chars, so
// there the same text comes from printf, by this.
std::string NumberByPrintf(double v);

}  // namespace daxo
