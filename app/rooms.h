#pragma once
// Online rooms from the command line: what `--join` names (a room, a page's room link
// or a computer), the ICE servers from `--stun` and `--turn`, and the room's name and
// link to give a friend. The forms are the page's own, so a link works in both.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/room.h"

namespace daxo::app {

// The page's defaults: PeerJS's public signaling server and a public STUN server.
inline constexpr const char* kPublicSignal = "https://0.peerjs.com/";
inline constexpr const char* kPublicStun = "stun:stun.l.google.com:19302";

struct JoinTarget {
  bool room = false;  // a room on a signaling server; otherwise a computer's address
  std::string name;  // the room, or "HOST[:PORT]"
  // A page's room link carries these along.
  std::optional<std::string> signal, stun, turn;
};

// `--join`'s value: "room:NAME" and a page's room link ("https://…/index.html?join=…")
// are rooms; so is a name with no dot or colon that is not a local host name (one that
// `is_local_name` knows: this computer's, "localhost", or one in the hosts file).
// Anything else is an address. nullopt, with `error`, for a link with no room or a
// room's name that no server gives.
std::optional<JoinTarget> ReadJoinTarget(const std::string& text,
                                         const std::function<bool(const std::string&)>& is_local_name,
                                         std::string& error);

// Checks a signaling server's address ("http(s)://HOST[:PORT]/PATH").
bool CheckSignal(const std::string& url, std::string& error);

// The ICE servers for `stun` ("stun:HOST:PORT", or "none") and `turn`
// ("turn:USER:PASS@HOST:PORT"). False, with `error`, for a mistyped one; the error never
// repeats a TURN password.
bool ReadIceServers(const std::string& stun, const std::string& turn, std::vector<IceServer>& servers,
                    std::string& error);

// A new room's name: letters and digits after "daxo-", hard to guess, easy to type.
std::string NewRoomName();

// The page's link to join `room`, with the server choices a friend's page needs (not
// the TURN relay's password: that is never shown). Empty without a `site`.
std::string RoomPageLink(const std::string& site, const std::string& room, const std::string& signal,
                         const std::optional<std::string>& stun);

// Whether a room's name is one a signaling server gives (letters, digits, '-', '_').
bool ValidRoomName(const std::string& name);

}  // namespace daxo::app
