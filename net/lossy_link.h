#pragma once
// A link that loses, delays and reorders datagrams on purpose, from a seed, on top of
// a real one: for trying a match over a bad network on a good one (the page's
// test-link option), or with a side out of step (test-desync). Each side troubles
// what it sends, so each way is troubled once.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/datagram.h"

namespace daxo::net {

struct LinkTrouble {
  uint32_t delay_ms = 0;  // each datagram is held this long
  uint32_t jitter_ms = 0;  // give or take up to this much, which also reorders
  double loss = 0;  // the share lost
  // The state hashes sent are wrong, as from a side out of step: the other side
  // finds the match out of step (for trying what a player then sees).
  bool wrong_hashes = false;
  double doubled = 0;  // the share that arrives twice, each copy late in its own way
  bool operator==(const LinkTrouble&) const = default;
};

// "DELAY,JITTER,LOSS,SEED" (milliseconds, milliseconds, percent, a whole number), as
// "30,30,10,7"; nullopt, with `error` saying why, for anything else.
std::optional<LinkTrouble> ReadLinkTrouble(const std::string& text, uint32_t& seed, std::string& error);

class LossyLink : public DatagramLink {
 public:
  // `clock` gives milliseconds.
  LossyLink(std::shared_ptr<DatagramLink> below, LinkTrouble trouble, uint32_t seed, std::function<uint32_t()> clock);

  bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override;
  bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override;
  bool Ready() const override { return below_->Ready(); }
  std::string Failure() const override { return below_->Failure(); }
  // Sends on at once everything held: the page is closing, and what it said last
  // would still have arrived, late, over a slow network.
  void ReleaseAll();
  // Sends on what is due by now; sending and receiving do too.
  void SendDue() { Release(); }

 private:
  struct Held {
    uint32_t due;
    PeerAddress to;
    std::vector<uint8_t> bytes;
  };
  // Sends on what is due.
  void Release(bool all = false);

  std::shared_ptr<DatagramLink> below_;
  LinkTrouble trouble_;
  std::mt19937 random_;
  std::function<uint32_t()> clock_;
  std::deque<Held> held_;
};

}  // namespace daxo::net
