#pragma once
// Online play's datagrams over WebRTC data channels, met through a room on a PeerJS
// signaling server: the link a page speaks, so a desktop plays a page as it plays
// another desktop, and neither needs a forwarded port.
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
  // Each call into the room costs a crossing into its runtime: the game asks for the
  // room's state at every look, and the state changes a few times a match at most.
  void LookAtState() const;
  // Called by the room's own threads for each datagram that arrives.
  static void Arrived(void* context, const char* from, const void* bytes, int size);

  // Datagrams that arrived and wait for the game; a game held up keeps only so many,
  // as a socket's buffer would.
  static constexpr size_t kInboxLimit = 512;
  std::mutex inbox_mutex_;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> inbox_;
  int handle_;
  mutable bool ready_ = false;
  mutable std::string failure_;
  mutable std::chrono::steady_clock::time_point looked_{};
};

}  // namespace daxo
