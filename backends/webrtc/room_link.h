#pragma once
// Online play's datagrams over WebRTC data channels, met through a room on a PeerJS
// signaling server: the link a page speaks, so a desktop plays a page as it plays
// another desktop, and neither needs a forwarded port.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "backends/webrtc/arrivals.h"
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
  intptr_t ArrivalHandle() const override { return arrivals_.handle(); }

 private:
  // Called by the room's own threads for each datagram that arrives, and when the
  // room becomes ready or fails: the game never calls into the room's runtime to ask.
  static void Arrived(void* context, const char* from, const void* bytes, int size);
  static void Changed(void* context, int state, const char* text);
  void CloseOutbox();

  Arrivals arrivals_{512};
  mutable std::mutex mutex_;  // for the state
  bool ready_ = false;
  std::string failure_;
  // The game's end of what it sends through: a socket, or on Windows a pipe.
  intptr_t outbox_ = -1;
  int handle_ = 0;
};

}  // namespace daxo
