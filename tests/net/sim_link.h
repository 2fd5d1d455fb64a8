#pragma once
// The ends of a simulated network in one process: seeded latency, jitter, loss,
// doubling and (through the jitter) reordering, on a clock the test moves. Ends 0 and
// 1 are a match's host and joiner; end 2 is a third computer that tries to join.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "platform/datagram.h"

namespace daxo::net::testing {

struct LinkSettings {
  uint32_t round_trip_ms = 0;
  uint32_t jitter_ms = 0;  // each datagram is late by up to this much more
  double loss = 0;  // share lost
  double doubled = 0;  // share that arrives twice
};

class SimNet {
 public:
  static constexpr int kEnds = 3;

  SimNet(LinkSettings settings, uint32_t seed) : settings_(settings), random_(seed) {
    for (int i = 0; i < kEnds; ++i) ends_[i].emplace(*this, i);
  }
  DatagramLink& end(int i) { return *ends_[i]; }
  static PeerAddress AddressOf(int i) {
    if (i == 0) return {"host", "192.0.2.1:7777"};
    return i == 1 ? PeerAddress{"join", "192.0.2.2:40000"} : PeerAddress{"third", "192.0.2.3:40001"};
  }
  void set_now(uint32_t now) { now_ = now; }
  // A datagram from a stranger, to end `to`.
  void Inject(int to, std::vector<uint8_t> bytes, PeerAddress from) {
    queue_.push_back({now_, to, std::move(bytes), std::move(from)});
  }
  // Cuts the link: nothing more arrives.
  void Cut() { cut_ = true; }

 private:
  struct InFlight {
    uint32_t due;
    int to;
    std::vector<uint8_t> bytes;
    PeerAddress from;
  };
  class End : public DatagramLink {
   public:
    End(SimNet& net, int index) : net_(net), index_(index) {}
    bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override {
      for (int i = 0; i < kEnds; ++i)
        if (i != index_ && to == AddressOf(i)) net_.Post(i, {bytes.begin(), bytes.end()}, AddressOf(index_));
      return true;  // to nobody, it is simply lost
    }
    bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override { return net_.Take(index_, bytes, from); }

   private:
    SimNet& net_;
    int index_;
  };

  void Post(int to, std::vector<uint8_t> bytes, PeerAddress from) {
    if (cut_) return;
    std::uniform_real_distribution<double> share(0, 1);
    if (share(random_) < settings_.loss) return;
    const int copies = share(random_) < settings_.doubled ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      std::uniform_int_distribution<uint32_t> late(0, settings_.jitter_ms);
      queue_.push_back({now_ + settings_.round_trip_ms / 2 + late(random_), to, bytes, from});
    }
  }
  bool Take(int to, std::vector<uint8_t>& bytes, PeerAddress& from) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (it->to != to || it->due > now_) continue;
      bytes = std::move(it->bytes);
      from = std::move(it->from);
      queue_.erase(it);
      return true;
    }
    return false;
  }

  LinkSettings settings_;
  std::mt19937 random_;
  std::optional<End> ends_[kEnds];
  std::deque<InFlight> queue_;
  uint32_t now_ = 0;
  bool cut_ = false;
};

}  // namespace daxo::net::testing
