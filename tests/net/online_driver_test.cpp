// The online driver's own decisions: when it holds the next pass and for how long,
// what it does with keys before the match, how a side that fell behind is caught up,
// and how a match ends (a failed link, the other side leaving, the link lost).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "two_sides.h"

namespace daxo::net {
namespace {

using testing::PlayFor;
using testing::Side;
using testing::SimNet;
using Kind = OnlineDriver::Next::Kind;

// A link that is not up yet, and then fails.
class SlowLink : public DatagramLink {
 public:
  bool Send(const PeerAddress&, std::span<const uint8_t>) override { return true; }
  bool Receive(std::vector<uint8_t>&, PeerAddress&) override { return false; }
  bool Ready() const override { return false; }
  std::string Failure() const override { return failure; }
  std::string failure;
};

struct Lone {
  Lone() : history(sys), game(history, Pictures::BuiltIn()), driver(history, link, Side::SetupOf(1, 2, 9, {})) {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    RunPass(game);
    driver.Ran(0);
  }
  VirtualPlatform sys;
  StateHistory history;
  Game game;
  SlowLink link;
  OnlineDriver driver;
  LocalKeys keys;
};

TEST(OnlineDriver, HoldsWhileTheLinkIsOnItsWayAndEndsWhenItFails) {
  Lone side;
  side.keys.KeyDown(' ', 0);
  const OnlineDriver::Next waiting = side.driver.Look(100, 15, side.keys);
  EXPECT_EQ(waiting.kind, Kind::kHold);
  EXPECT_EQ(side.driver.online(), nullptr) << "no match before the link is up";
  EXPECT_EQ(side.keys.Take().bits, 0) << "keys before the match are nobody's";

  side.link.failure = "the room does not exist";
  EXPECT_EQ(side.driver.Look(200, 15, side.keys).kind, Kind::kOver);
  EXPECT_EQ(side.driver.failure(), "the room does not exist");
}

TEST(OnlineDriver, APassBeginsOnlyOnceItsWaitIsOver) {
  SimNet net({}, 3);
  Side host(net, 0, 2, 3), join(net, 1, 2, 4);
  PlayFor(net, {&host, &join}, 0, 2000);
  ASSERT_TRUE(host.online()->playing());
  // Straight after a pass has begun, the driver holds for the rest of its wait and
  // says how long that is, to the millisecond.
  for (uint32_t now = 2000;; ++now) {
    net.set_now(now);
    join.Tick(now);
    const int before = host.driver.passes();
    host.Tick(now);
    if (host.driver.passes() == before || host.game.state.WAITMS != 15) continue;
    const OnlineDriver::Next next = host.driver.Look(now + 5, host.game.state.WAITMS, host.keyboard);
    EXPECT_EQ(next.kind, Kind::kHold);
    EXPECT_EQ(next.due_in_ms, 11u) << "15 ms from the pass's beginning, 5 of them gone";
    break;
  }
}

TEST(OnlineDriver, HoldsAtTheWindowUntilTheOtherSideCatchesUp) {
  SimNet net({60, 0, 0, 0}, 5);
  Side host(net, 0, 2, 5), join(net, 1, 2, 6);
  PlayFor(net, {&host, &join}, 0, 3000);
  ASSERT_TRUE(host.online()->playing() && join.online()->playing());
  // The joiner stalls, as a busy computer does: the host runs ahead at most the
  // window's width and then holds, counting the passes it held.
  const int stalled_at = join.driver.passes();
  const int waited = host.online()->figures().passes_waited;
  PlayFor(net, {&host}, 3000, 3500);
  // Beyond the joiner's last pass: its keys known ahead by the input delay (2), the
  // window (8), and the few passes its last datagrams were on their way.
  EXPECT_LE(host.driver.passes() - stalled_at, Rollback::kWindow + 2 + 4);
  EXPECT_GT(host.online()->figures().passes_waited, waited);
  EXPECT_EQ(host.driver.Look(3500, host.game.state.WAITMS, host.keyboard).due_in_ms, 0u)
      << "held by the window, not by the clock";
  // Once the joiner is back both run on, and the one ahead slows until they are level.
  PlayFor(net, {&host, &join}, 3500, 8000);
  EXPECT_LE(std::abs(host.driver.passes() - join.driver.passes()), 4);
  EXPECT_GT(host.driver.passes(), stalled_at + 200);
}

TEST(OnlineDriver, TheMatchIsOverWhenTheOtherSideLeavesOrFallsSilent) {
  for (const bool leaves : {true, false}) {
    SCOPED_TRACE(leaves ? "the joiner leaves" : "the link is cut");
    SimNet net({20, 0, 0, 0}, 7);
    Side host(net, 0, 2, 7), join(net, 1, 2, 8);
    PlayFor(net, {&host, &join}, 0, 2000);
    ASSERT_TRUE(host.online()->playing());
    if (leaves) {
      join.driver.Leave();
    } else {
      net.Cut();
    }
    const uint32_t until = leaves ? 2100 : 2000 + Online::kLostAfter + 100;
    PlayFor(net, {&host}, 2000, until);
    EXPECT_EQ(host.driver.Look(until, 15, host.keyboard).kind, Kind::kOver);
    EXPECT_EQ(host.online()->state(), leaves ? Online::State::kLeft : Online::State::kLost);
  }
}

}  // namespace
}  // namespace daxo::net
