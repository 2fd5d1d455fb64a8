// XInput's pads as the frame wait looks at them: when each user index is asked
// about, and what the game hears as pads come, press, go and come back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/win32/xinput_polling.h"

namespace daxo::win32 {
namespace {

constexpr uint16_t kX = 0x4000, kA = 0x1000;  // west and south

// The pads plugged in, by user index, and every question asked.
struct FakeXInput {
  std::map<int, XInputState> plugged;
  std::vector<int> asked;  // the user indexes of one look

  XInputRead Reader() {
    return [this](int user, XInputState& state) {
      asked.push_back(user);
      const auto it = plugged.find(user);
      if (it == plugged.end()) return false;
      state = it->second;
      return true;
    };
  }
  void Set(int user, uint32_t packet, uint16_t buttons) {
    plugged[user].dwPacketNumber = packet;
    plugged[user].Gamepad.wButtons = buttons;
  }
};

std::string Text(const std::vector<KeyChange>& changes) {
  std::string s;
  for (const KeyChange& c : changes) {
    s += c.down ? '+' : '-';
    s += static_cast<char>(c.code);
  }
  return s;
}

// A pad in place 1 all along; looks every 10 ms for three seconds, the clock
// starting anywhere, its wrap included.
TEST(Win32XInputPolling, EmptyPlacesAreAskedAboutOnceASecondOneALook) {
  for (const uint32_t start : {0u, 0xFFFFFC00u}) {
    SCOPED_TRACE(start);
    FakeXInput xinput;
    xinput.Set(1, 1, 0);
    XInputPolling polling;
    Pads pads;
    std::map<int, std::vector<uint32_t>> asked_at;  // empty places only
    bool found = false;
    for (uint32_t t = 0; t <= 3000; t += 10) {
      xinput.asked.clear();
      polling.Poll(start + t, xinput.Reader(), pads);
      int empty = 0;
      bool pad_asked = false;
      for (const int user : xinput.asked) {
        if (user == 1) {
          pad_asked = true;
        } else {
          ++empty;
          asked_at[user].push_back(t);
        }
      }
      EXPECT_LE(empty, 1) << "at " << t;
      EXPECT_TRUE(pad_asked || !found) << "the pad in play is asked at every look; at " << t;
      found = found || pad_asked;
    }
    EXPECT_EQ(pads.PlayerOf(1), 1);
    for (const int user : {0, 2, 3}) {
      const std::vector<uint32_t>& at = asked_at[user];
      ASSERT_FALSE(at.empty()) << user;
      EXPECT_LE(at.front(), 30u) << "each place is asked about at the first looks: " << user;
      EXPECT_GE(at.size(), 3u) << "and again every second: " << user;
      for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 1000u) << user;
        EXPECT_LE(at[i] - at[i - 1], 1040u) << user;
      }
    }
  }
}

TEST(Win32XInputPolling, PadsComePressGoAndComeBack) {
  FakeXInput xinput;
  XInputPolling polling;
  Pads pads;
  uint32_t now = 0;
  // Looks for `ms`, every 10 ms: what the game heard.
  auto run = [&](uint32_t ms) {
    std::string heard;
    for (uint32_t end = now + ms; now < end; now += 10) heard += Text(polling.Poll(now, xinput.Reader(), pads));
    return heard;
  };

  xinput.Set(0, 7, kX);
  EXPECT_EQ(run(100), "+S") << "found holding X: player 1 fires";
  xinput.Set(0, 7, kA);
  EXPECT_EQ(run(100), "") << "the same packet: nothing changed";
  xinput.Set(0, 8, kA);
  EXPECT_EQ(run(100), "-S+Z");
  xinput.Set(3, 1, 0);
  EXPECT_EQ(run(1100), "");
  EXPECT_EQ(pads.PlayerOf(3), 2) << "the second pad plays player 2";
  xinput.Set(3, 2, kX);
  EXPECT_EQ(run(20), "+J");

  xinput.plugged.erase(0);
  EXPECT_EQ(run(10), "-Z") << "pulled out: what it held is let go at once";
  xinput.Set(0, 1, kA);
  xinput.Set(3, 3, 0);
  EXPECT_EQ(run(980), "-J") << "the other pad plays on; the place just emptied is asked about a second later";
  EXPECT_EQ(run(30), "+Z") << "back: player 1 again";
}

TEST(Win32XInputPolling, ReleaseLetsGoUntilThePadsNextChange) {
  FakeXInput xinput;
  XInputPolling polling;
  Pads pads;
  xinput.Set(0, 1, kX);
  xinput.Set(1, 1, kA);
  std::string heard;
  for (uint32_t t = 0; t < 40; t += 10) heard += Text(polling.Poll(t, xinput.Reader(), pads));
  ASSERT_EQ(heard, "+S+M");
  EXPECT_EQ(Text(polling.Release(pads)), "-S-M");
  EXPECT_EQ(Text(polling.Release(pads)), "") << "nothing is let go twice";
  EXPECT_EQ(Text(polling.Poll(50, xinput.Reader(), pads)), "") << "still held, but not changed";
  xinput.Set(0, 2, kX | kA);
  EXPECT_EQ(Text(polling.Poll(60, xinput.Reader(), pads)), "+S+Z") << "its next change takes effect whole";
}

}  // namespace
}  // namespace daxo::win32
