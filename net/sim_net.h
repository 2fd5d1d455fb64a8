#pragma once
// A network in one process, for the tests and the fuzz target: ends that reach each
// other by address, on a clock the caller moves. Each end sends through a LossyLink,
// so the one way of troubling datagrams (latency, jitter and with it reordering, loss,
// doubling) is the same here as on the page's real channel. Ends 0 and 1 are a
// match's host and joiner; end 2 is a third computer that tries to join.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "net/lossy_link.h"
#include "platform/datagram.h"

namespace daxo::net {

class SimNet {
 public:
  static constexpr int kEnds = 3;
  struct Settings {
    uint32_t round_trip_ms = 0;
    uint32_t jitter_ms = 0;  // each datagram is late by up to this much more
    double loss = 0;  // share lost
    double doubled = 0;  // share that arrives twice
  };

  SimNet(Settings settings, uint32_t seed);
  DatagramLink& end(int i) { return *troubled_[i]; }
  static PeerAddress AddressOf(int i);
  // The clock moves on, and what each end sent is on its way as it falls due, whether
  // or not that end still looks at the link.
  void set_now(uint32_t now) {
    now_ = now;
    for (const auto& end : troubled_) end->SendDue();
  }
  // A datagram from a stranger, or forged, to end `to`: it arrives at once.
  void Inject(int to, std::vector<uint8_t> bytes, PeerAddress from);
  // Cuts the link: nothing more arrives.
  void Cut() { cut_ = true; }
  // Some end sent a datagram larger than any link carries.
  bool oversized() const { return oversized_; }

 private:
  struct Arrival {
    std::vector<uint8_t> bytes;
    PeerAddress from;
  };
  // One end's plain way onto the network, below its trouble.
  class Wire : public DatagramLink {
   public:
    Wire(SimNet& net, int index) : net_(net), index_(index) {}
    bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override;
    bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override;

   private:
    SimNet& net_;
    int index_;
  };

  std::deque<Arrival> inbox_[kEnds];
  std::shared_ptr<LossyLink> troubled_[kEnds];
  uint32_t now_ = 0;
  bool cut_ = false;
  bool oversized_ = false;
};

}  // namespace daxo::net
