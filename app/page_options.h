#pragma once
// What the page asks of the program, from its address
// (index.html?play=URL&pause-at=N&cpu=SIDES&level=LEVEL): a recording to play in place
// of the keyboard, a pass to stop at, and the fighters the computer plays.
#include <optional>
#include <string>
#include <vector>

#include "opponent/computer.h"

namespace daxo {

struct PageOptions {
  std::string play;  // the recording's file, as the page stored it; empty: none
  int pause_at = 0;  // 0: never
  opponent::ComputerOptions computer;  // no side: two people play
};

// Reads "--play FILE", "--pause-at N" (N >= 1), "--cpu SIDES" ("2", "1,2", "2:hard"),
// "--level LEVEL" (the level of each side that names none) and "--seed N". On
// anything else, nullopt with a message in `error` that the page shows the player.
std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace daxo
