// An online match as the program plays it: the host is the real layer, OnlineSession,
// under a game run by its own frame loop; the joiner is the tests' side, driven in
// the host's waits. The host's trace, written from confirmed passes, must say what the
// joiner's game did in each of them, line for line, however the link delays and loses
// datagrams and whoever's guesses were wrong.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/online_session.h"
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/rules_hash.h"
#include "net/two_sides.h"
#include "platform/platform_relay.h"
#include "record/trace.h"

namespace daxo::app {
namespace {

using net::testing::Side;
using net::testing::SimNet;

// The host's platform: one clock for both sides, which moves only while the host
// waits, and the joiner's passes run as it moves.
class SharedClock : public PlatformRelay {
 public:
  SharedClock(Platform& below, SimNet& net, Side& joiner) : PlatformRelay(below), net_(net), joiner_(joiner) {}
  uint32_t Milliseconds() override { return now_; }
  void WaitMessage(uint32_t timeout_ms) override {
    // A match that stops going on fails the test rather than hanging it.
    if (now_ > 600000) throw std::runtime_error("ten minutes of waiting: the match stalled");
    for (uint32_t i = 0; i < std::max<uint32_t>(timeout_ms, 1); ++i) {
      net_.set_now(++now_);
      joiner_.Tick(now_);
    }
  }

 private:
  SimNet& net_;
  Side& joiner_;
  uint32_t now_ = 1;
};

class Lines : public LineSink {
 public:
  explicit Lines(std::vector<std::string>& lines) : lines_(lines) {}
  bool Write(std::string_view line) override {
    lines_.emplace_back(line);
    return true;
  }
  const std::string& path() const override { return name_; }
  const std::string& error() const override { return name_; }

 private:
  std::vector<std::string>& lines_;
  std::string name_ = "memory";
};

TEST(OnlineSession, TheHostsTraceSaysWhatTheJoinerRan) {
  for (const SimNet::Settings link : {SimNet::Settings{0, 0, 0, 0}, SimNet::Settings{80, 20, 0.15, 0.05}}) {
    SCOPED_TRACE("round trip " + std::to_string(link.round_trip_ms) + " ms, loss " + std::to_string(link.loss));
    SimNet net(link, 17);
    Side joiner(net, 1, 2, 18, net::Identity{DAXO_VERSION, net::RulesHash()});
    std::map<int, std::string> joined;  // the joiner's line for each pass it confirmed
    joiner.driver.confirmed = [&](int pass) {
      const net::PassCalls& calls = joiner.history.CallsOf(pass);
      joined[pass] = PassLine(pass, joiner.history.StateAfter(pass), DeviceCalls{calls.wav, calls.mci, {}});
    };

    VirtualPlatform sys;
    SharedClock clock(sys, net, joiner);
    std::vector<std::string> trace;
    SessionFiles files;
    files.trace = std::make_unique<Lines>(trace);
    OnlinePlan plan;
    plan.link = std::shared_ptr<DatagramLink>(&net.end(0), [](DatagramLink*) {});
    files.online = plan;
    OnlineSession host(clock, std::move(files), ProgramPlatform{});
    Game game(host.GameSide(), Pictures::BuiltIn());
    host.Attach(game);
    // The host starts every match, so that its own passes are the ones the joiner
    // runs again; and ends the run after a few matches' worth of passes.
    int passes = 0, matches = 0;
    game.AfterEachPass([&](Mode ran) {
      if (ran == Mode::kGameIn) ++matches;
      if (game.state.MODE == Mode::kTitle) sys.QueueEvents({{VirtualEvent::Kind::kKeyDown, ' '}});
      if (game.state.MODE == Mode::kGame && passes % 7 == 0) sys.QueueEvents({{VirtualEvent::Kind::kKeyUp, ' '}});
      if (++passes == 3000) throw ProcessExit{0};
    });
    EXPECT_EQ(RunForm1(game), 0);
    host.Finish(0);

    ASSERT_GE(matches, 2);
    int compared = 0;
    for (const std::string& line : trace) {
      const int pass = std::stoi(line.substr(line.find(':') + 1));
      const auto theirs = joined.find(pass);
      if (pass == 1 || theirs == joined.end()) continue;  // the first pass is each side's own
      ASSERT_EQ(line, theirs->second) << "pass " << pass;
      ++compared;
    }
    EXPECT_GT(compared, 2500);
    if (link.loss > 0) {
      EXPECT_GT(joiner.online()->figures().rollbacks, 0);
    }
  }
}

}  // namespace
}  // namespace daxo::app
