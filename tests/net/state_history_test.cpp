// Passes run again with other keys: the player hears the corrected past's last effect
// once, late, and none that it no longer has, and the music device ends up playing
// the corrected past's piece, asked nothing while the passes run again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/state_history.h"

namespace daxo::net {
namespace {

using Events = std::map<int, std::vector<WindowEvent>>;  // by the pass they come before

WindowEvent Down(char key) { return {WindowEvent::Kind::kKeyDown, key}; }
WindowEvent Up(char key) { return {WindowEvent::Kind::kKeyUp, key}; }

// A game on a history on a virtual platform, its first pass run.
struct Stack {
  Stack() {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    history.RunNew(1, {});
  }
  static KeysOfPass KeysOf(const Events& events) {
    return [events](int pass, WindowEvents& handlers) {
      if (const auto it = events.find(pass); it != events.end())
        for (const WindowEvent& e : it->second) Deliver(e, handlers);
    };
  }
  void Run(int from, int to, const Events& events) {
    for (int p = from; p <= to; ++p) history.RunNew(p, KeysOf(events));
  }

  VirtualPlatform sys;
  StateHistory history{sys};
  Game game{history, Pictures::BuiltIn()};
};

// Space before pass 3 starts a match: GAMEIN runs in pass 3.
Events Merge(Events a, const Events& b) {
  for (const auto& [pass, events] : b) a[pass].insert(a[pass].end(), events.begin(), events.end());
  return a;
}
const Events kStart = {{3, {Down(' '), Up(' ')}}};

TEST(StateHistory, PutsTheEffectsOfACorrectedPastRight) {
  // One missile each: the fire key goes down before pass 10 and up before pass 11.
  const Events p1 = {{10, {Down('S')}}, {11, {Up('S')}}}, p2 = {{10, {Down('J')}}, {11, {Up('J')}}};
  struct Case {
    const char* what;
    Events before, after;
    std::vector<std::string> played;  // by the correction
    int stops;
  };
  const Case cases[] = {
      {"a launch taken back is silenced", p1, {}, {}, 1},
      {"a launch added is heard late", {}, p1, {"\\DAXO.WAV"}, 0},
      {"the same launch is not heard twice", p1, p1, {}, 0},
      {"the other fighter's launch instead", p2, p1, {"\\DAXO.WAV"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stack s;
    s.Run(2, 14, Merge(kStart, c.before));
    ASSERT_EQ(s.game.state.MODE, Mode::kGame);
    const std::vector<std::string> heard = s.sys.TakeWav();
    ASSERT_EQ(heard.size(), c.before.empty() ? 0u : 1u);
    s.sys.TakeMci();

    s.history.RunAgain(8, 14, Stack::KeysOf(Merge(kStart, c.after)));
    EXPECT_EQ(s.sys.TakeWav(), c.played);
    EXPECT_EQ(s.sys.stops(), c.stops);
    EXPECT_TRUE(s.sys.TakeMci().empty()) << "the match's music goes on as it was";

    // And the game is where the corrected keys take it.
    Stack straight;
    straight.Run(2, 14, Merge(kStart, c.after));
    EXPECT_EQ(s.history.HashAfter(14), straight.history.HashAfter(14));
  }
}

TEST(StateHistory, LeavesTheMusicDeviceOnTheCorrectedPastsPiece) {
  auto switch_to = [](const char* piece) {
    return std::vector<std::string>{
        "stop bgm", "close bgm", "open " + (std::string(piece) + std::string(100, ' ')).substr(0, 100) + " alias bgm",
        "play bgm notify"};
  };
  struct Case {
    const char* what;
    Events before, after;
    std::vector<std::string> sent;  // to the music device, by the correction
    const char* piece;
  };
  const Case cases[] = {
      {"a match begun in the past", {}, kStart, switch_to("GAME.MID"), "GAME.MID"},
      {"a match begun, taken back", kStart, {}, switch_to("TITLE.MID"), "TITLE.MID"},
      {"the same match", kStart, kStart, {}, "GAME.MID"},
      {"the title still", {}, {}, {}, "TITLE.MID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stack s;
    s.Run(2, 10, c.before);
    s.sys.TakeMci();

    s.history.RunAgain(3, 10, Stack::KeysOf(c.after));
    EXPECT_EQ(s.sys.TakeMci(), c.sent);
    EXPECT_EQ(s.game.state.BGMFILE.trimmed(), c.piece);
    EXPECT_TRUE(s.game.state.BGMON);

    // From here on the frame loop finds the piece playing, and leaves it be.
    s.Run(11, 12, {});
    EXPECT_EQ(s.sys.TakeMci(), std::vector<std::string>(4, "status bgm mode"));
    // The correction was the device's, not the game's: no pass's trace has it, as the
    // other side's has none.
    EXPECT_EQ(s.history.CallsOf(11).mci, std::vector<std::string>(2, "status bgm mode"));
  }
}

}  // namespace
}  // namespace daxo::net
