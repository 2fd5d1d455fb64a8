// Two sides of an online match over a simulated link: whatever the link does, both
// sides confirm the same state for every pass, and nothing goes further back or waits
// longer than the window makes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "two_sides.h"

namespace daxo::net {
namespace {

using testing::LinkSettings;
using testing::Side;
using testing::SimNet;

struct Played {
  int passes[2] = {};
  int agreed = 0;  // confirmed passes both sides hashed
  int rollbacks = 0, longest = 0, waited = 0;
  int64_t sent = 0;  // datagrams, both sides
};

// `seconds` of play between a host and a joiner.
Played Play(LinkSettings link, uint32_t seed, int seconds, Side* sides[2], SimNet& net) {
  for (uint32_t now = 0; now < static_cast<uint32_t>(seconds) * 1000; ++now) {
    net.set_now(now);
    sides[0]->Tick(now);
    sides[1]->Tick(now);
  }
  (void)link;
  (void)seed;
  Played p;
  for (int i = 0; i < 2; ++i) {
    const Online& o = *sides[i]->online();
    p.passes[i] = o.rollback() ? o.rollback()->pass() : 0;
    const Online::Figures f = o.figures();
    p.rollbacks += f.rollbacks;
    p.longest = std::max(p.longest, f.longest_rollback);
    p.waited += f.passes_waited;
    p.sent += f.sent;
  }
  for (const auto& [pass, hash] : sides[0]->hashes) {
    const auto theirs = sides[1]->hashes.find(pass);
    if (theirs == sides[1]->hashes.end()) continue;
    EXPECT_EQ(hash, theirs->second) << "pass " << pass;
    if (hash != theirs->second) break;
    ++p.agreed;
  }
  return p;
}

TEST(OnlineMatch, BothSidesConfirmTheSameStateOnEveryLink) {
  struct Case {
    uint32_t round_trip;
    double loss;
    bool may_wait;  // the window can fill, at least while the two sides fall into step
  };
  const Case cases[] = {
      {0, 0, false},  {0, 0.10, false},  {0, 0.25, false},  {60, 0, false}, {60, 0.10, false}, {60, 0.25, false},
      {150, 0, true}, {150, 0.10, true}, {150, 0.25, true}, {250, 0, true}, {250, 0.10, true}, {250, 0.25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("round trip " + std::to_string(c.round_trip) + " ms, loss " + std::to_string(c.loss));
    const LinkSettings link{c.round_trip, c.round_trip / 10, c.loss, 0.05};
    const uint32_t seed = c.round_trip * 100 + static_cast<uint32_t>(c.loss * 100) + 1;
    SimNet net(link, seed);
    Side host(net, 0, 2, seed), join(net, 1, 2, seed + 7);
    Side* sides[2] = {&host, &join};
    const Played p = Play(link, seed, 20, sides, net);

    EXPECT_EQ(host.online()->state(), Online::State::kPlaying);
    EXPECT_EQ(join.online()->state(), Online::State::kPlaying);
    // Both ran the match at the same pace, and most of it is confirmed on both.
    EXPECT_GT(p.passes[0], 900);
    EXPECT_LE(std::abs(p.passes[0] - p.passes[1]), 10);
    EXPECT_GT(p.agreed, p.passes[0] - 30);
    EXPECT_TRUE(host.hit1 && host.hit2) << "both fighters are hit";
    // Never further back than the window, never held while the window had room.
    EXPECT_LE(p.longest, Rollback::kWindow);
    EXPECT_FALSE(host.held_while_window_free || join.held_while_window_free);
    if (!c.may_wait) {
      EXPECT_EQ(p.waited, 0);
      // About one datagram a pass (the handshake sends a few more): the keep-alive is for
      // a side held back, not for one on time.
      EXPECT_LT(p.sent, (p.passes[0] + p.passes[1]) * 5 / 4);
    }
    EXPECT_FALSE(host.online()->desync() || join.online()->desync());
  }
}

}  // namespace
}  // namespace daxo::net
