#pragma once
// The network as a program reaches it for an online match: the platform's datagram
// link, opened by each program's main (UDP on the desktop), and what was opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/datagram.h"
#include "platform/room.h"

namespace daxo::app {

struct Network {
  // A link on `port` (0: any free one); null, with `error` saying why, when none.
  std::function<std::unique_ptr<DatagramLink>(uint16_t port, std::string& error)> open;
  // "HOST[:PORT]" to an address; nullopt, with `error` saying why.
  std::function<std::optional<PeerAddress>(const std::string& text, uint16_t default_port, std::string& error)> resolve;
  // This computer's addresses, for the host to give its friend.
  std::function<std::vector<std::string>()> local_addresses;
  // A room on a signaling server, which starts at once and opens while the game waits;
  // unset where this program has no rooms.
  std::function<std::unique_ptr<DatagramLink>(const RoomRequest& request)> open_room;
  // Whether a name is this computer's, "localhost" or in the hosts file: a computer
  // to join, not a room.
  std::function<bool(const std::string& name)> is_local_name;
  bool available() const { return open && resolve; }
};

// An online match's link, opened before any window.
struct OnlinePlan {
  std::shared_ptr<DatagramLink> link;
  bool host = true;
  uint16_t port = 0;  // the host's
  PeerAddress to_host;  // the joiner's
  std::string room;  // the room's name, when the two meet in a room
  int delay = 2;
  // The platform's wait ends when a datagram arrives (the page's does): the wait need
  // not look for them every few milliseconds.
  bool arrivals_wake = false;
  // Keeps a file for a bug report (a desync's state) and says where, or why not.
  std::function<std::string(const std::string& name, const std::string& text)> keep;
};

}  // namespace daxo::app
