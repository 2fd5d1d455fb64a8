#pragma once
// Datagrams to and from one other computer: what online play sends. A UDP socket on
// the desktop, a simulated link in the tests, a data channel in the browser. Unordered
// and unreliable: a datagram may be lost, doubled or overtaken by a later one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace daxo {

// Where a datagram came from or goes to. `key` compares addresses (the bytes of the
// address and port); `text` is for messages ("192.0.2.7:7777", "[::1]:7777").
struct PeerAddress {
  std::string key;
  std::string text;
  bool operator==(const PeerAddress& other) const { return key == other.key; }
};

class DatagramLink {
 public:
  virtual ~DatagramLink() = default;
  // Sends one datagram; false when the system refused it (it is then simply lost).
  virtual bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) = 0;
  // The next datagram that has arrived, without waiting: false when there is none.
  // `bytes` holds at most kMaxDatagram bytes; a longer one arrives cut short.
  virtual bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) = 0;
  // False while the link is still being set up (a browser's channel to the host's
  // page): nothing can be sent yet, and no waiting for an answer has begun.
  virtual bool Ready() const { return true; }
  // Why the link can never carry a match (the page to join does not exist); empty
  // while it can.
  virtual std::string Failure() const { return {}; }
  // A descriptor that has something to read while a datagram waits, for the game's
  // wait between frames to watch; -1 when the link has none, and the game then looks
  // for datagrams every few milliseconds.
  virtual intptr_t ArrivalHandle() const { return -1; }

  static constexpr std::size_t kMaxDatagram = 1200;
};

}  // namespace daxo
