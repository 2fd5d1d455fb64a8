#pragma once
// The state trace: one JSON line after every pass's branch with the game state
// record's fields, and what the devices were asked since the line before. The replay
// runner prints it; `daxo --trace` writes it from a real run, so the two compare
// field by field.
#include <iosfwd>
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

void WritePassLine(std::ostream& out, int pass, const GameState& state, const DeviceCalls& calls);
// The last line, when Escape (`closed` false) or a close request ended the program
// after pass `pass`.
void WriteEndLine(std::ostream& out, bool closed, int pass, const DeviceCalls& calls);

}  // namespace daxo
