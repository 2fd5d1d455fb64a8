#pragma once
// What the page asks of the program, from its address (index.html?play=URL&pause-at=N):
// a recording to play in place of the keyboard, and a pass to stop at.
#include <optional>
#include <string>
#include <vector>

namespace daxo {

struct PageOptions {
  std::string play;  // the recording's file, as the page stored it; empty: none
  int pause_at = 0;  // 0: never
};

// Reads "--play FILE" and "--pause-at N" (N >= 1). On anything else, nullopt with
// a message in `error` that the page shows the player.
std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace daxo
