#pragma once
// What the page asks of the program, from its address
// (index.html?play=URL&pause-at=N&cpu=SIDES&level=LEVEL, ?online, ?join=ROOM): a
// recording to play in place of the keyboard, a pass to stop at, the fighters the
// computer plays, or an online match.
#include <optional>
#include <string>
#include <vector>

#include "net/lossy_link.h"
#include "opponent/computer.h"

namespace daxo {

struct PageOptions {
  std::string play;  // the recording's file, as the page stored it; empty: none
  int pause_at = 0;  // 0: never
  opponent::ComputerOptions computer;  // no side: two people play
  enum class Online { kNone, kHost, kJoin } online = Online::kNone;
  std::string room;  // the host's page, to join
  bool trace = false;  // the online match's trace lines go to the page
  std::optional<net::LinkTrouble> trouble;  // loss, delay or wrong hashes added to the page's channel
  uint32_t trouble_seed = 0;
};

// Reads the page's options, each as "--name VALUE", from its table (page_options.cpp,
// of the command line's kind). On anything else, nullopt with a message in `error`
// that the page shows the player.
std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace daxo
