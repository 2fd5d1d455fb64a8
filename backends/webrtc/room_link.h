#pragma once
// Online play's datagrams over WebRTC data channels, met through a room on a PeerJS
// signaling server: the link a page speaks, so a desktop plays a page as it plays
// another desktop, and neither needs a forwarded port.
#include <memory>
#include <string>

#include "platform/datagram.h"
#include "platform/room.h"

namespace daxo {

class RoomLink : public DatagramLink {
 public:
  // Starts at once and returns: the room opens (or fails) while the game waits.
  explicit RoomLink(const RoomRequest& request);
  ~RoomLink() override;
  RoomLink(const RoomLink&) = delete;
  RoomLink& operator=(const RoomLink&) = delete;

  bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override;
  bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override;
  // The host's room is open on the server; the joiner's channel to the host is.
  bool Ready() const override;
  std::string Failure() const override;

 private:
  int handle_;
};

}  // namespace daxo
