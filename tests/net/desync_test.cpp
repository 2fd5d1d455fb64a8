// Two sides whose games have come apart both find it at the same checked pass, and
// stop there.
#include <gtest/gtest.h>

#include "two_sides.h"

namespace daxo::net {
namespace {

using testing::LinkSettings;
using testing::PlayFor;
using testing::Side;
using testing::SimNet;

TEST(Desync, BothSidesFindTheSameFirstPassAndStop) {
  struct Case {
    LinkSettings link;
    int changed;  // the side whose game is changed
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},       {{0, 0, 0, 0}, 1},      {{60, 6, 0, 0}, 0},
      {{60, 6, 0.1, 0.05}, 1}, {{150, 20, 0.1, 0}, 0}, {{250, 30, 0.25, 0.05}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("round trip " + std::to_string(c.link.round_trip_ms) + " ms, loss " + std::to_string(c.link.loss) +
                 ", side " + std::to_string(c.changed) + " changed");
    const uint32_t seed = c.link.round_trip_ms + static_cast<uint32_t>(c.changed) * 1000 + 3;
    SimNet net(c.link, seed);
    Side host(net, 0, 2, seed), join(net, 1, 2, seed + 1);
    Side* sides[2] = {&host, &join};
    Side& changed = *sides[c.changed];

    // Into a match; then this side stalls a moment, as a busy computer does, until
    // every pass it ran is confirmed: no correction can then go back past the change.
    uint32_t now = 0;
    for (; now < 20000 && !(changed.online()->rollback() && changed.online()->rollback()->pass() > 300 &&
                            changed.game.state.MODE == Mode::kGame);
         ++now)
      PlayFor(net, {&host, &join}, now, now + 1);
    const Rollback* r = changed.online()->rollback();
    ASSERT_TRUE(r && changed.game.state.MODE == Mode::kGame) << "no match";
    for (const uint32_t stall = now + 1000; now < stall && r->confirmed() < r->pass(); ++now) {
      net.set_now(now);
      changed.online()->Poll(now);
      sides[1 - c.changed]->Tick(now);
    }
    ASSERT_EQ(r->confirmed(), r->pass());
    ASSERT_FALSE(host.online()->desync() || join.online()->desync());
    const int at = r->pass();
    changed.game.state.HP1 = static_cast<int16_t>(changed.game.state.HP1 - 7);
    changed.history.Save(at);  // kept so, for the corrections that start from here

    PlayFor(net, {&host, &join}, now, now + 3000);
    const int first = (at / Online::kHashEvery + 1) * Online::kHashEvery;
    for (Side* side : sides) {
      EXPECT_EQ(side->online()->state(), Online::State::kDesync)
          << (side == &host ? "host" : "joiner") << ": " << Describe(side->online()->state());
      EXPECT_FALSE(side->online()->MayBegin());
    }
    const auto& h = host.online()->desync();
    const auto& j = join.online()->desync();
    if (!h || !j) {
      ADD_FAILURE() << "a side never found it";
      continue;
    }
    EXPECT_EQ(h->pass, first);
    EXPECT_EQ(j->pass, first);
    EXPECT_NE(h->ours, h->theirs);
    EXPECT_EQ(h->ours, j->theirs);
    EXPECT_EQ(h->theirs, j->ours);
    // The unchanged side's hash is the true one: the change made the difference.
    Side& other = *sides[1 - c.changed];
    EXPECT_EQ((c.changed == 0 ? h : j)->theirs, other.hashes.at(first));
  }
}

}  // namespace
}  // namespace daxo::net
