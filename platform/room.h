#pragma once
// A room on a signaling server: how two players who cannot reach each other's address
// (routers, carrier networks) meet, the desktop and the page alike. The room's link
// is a DatagramLink to the other player, addressed by their id in the room.
#include <string>
#include <vector>

namespace daxo {

struct IceServer {
  std::string url;  // "stun:HOST:PORT" or "turn:HOST:PORT"
  std::string user, password;  // a TURN relay's
};

struct RoomRequest {
  bool host = true;
  std::string name;  // the host's room, chosen here; the joiner's, to join
  std::string signal;  // the signaling server, "https://HOST[:PORT]/PATH"
  std::vector<IceServer> ice;
  bool relay_only = false;  // every packet through the TURN relay: the other side never learns this address
};

}  // namespace daxo
