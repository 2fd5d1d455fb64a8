// Alt+Enter switches the display and neither key reaches the game; every other use
// of Alt reaches it whole.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "backends/common/alt_enter.h"

namespace daxo {
namespace {

const std::map<std::string, int16_t> kCodes = {{"Alt", 18}, {"Enter", 13}, {"S", 83}, {"F4", 115}};

std::string Name(int16_t code) {
  for (const auto& [name, c] : kCodes)
    if (c == code) return name;
  return std::to_string(code);
}

struct Result {
  std::string delivered;
  int switches = 0;
};

// Key messages as "+Alt" (down), "*Alt" (an automatic repeat), "-Alt" (up), and "~"
// for the keyboard going to another window. Alt counts as held, as the system reports
// it, between its key-down and its key-up.
Result Feed(const std::string& messages) {
  AltEnter filter;
  Result r;
  bool alt_down = false;
  std::istringstream in(messages);
  std::string token;
  while (in >> token) {
    if (token == "~") {
      filter.Reset();
      alt_down = false;
      continue;
    }
    const bool down = token[0] != '-';
    const int16_t code = kCodes.at(token.substr(1));
    if (code == 18) alt_down = down;
    const KeyOutcome out = filter.Key({down, code, 0}, alt_down, token[0] == '*');
    for (int i = 0; i < out.count; ++i) {
      const KeyEvent& e = out.keys[static_cast<size_t>(i)];
      if (!r.delivered.empty()) r.delivered += ' ';
      r.delivered += e.down ? '+' : '-';
      r.delivered += Name(e.code);
    }
    r.switches += out.switch_display ? 1 : 0;
  }
  return r;
}

TEST(Win32AltEnter, KeySequences) {
  const struct {
    const char* messages;
    const char* delivered;
    int switches;
  } cases[] = {
      {"+Alt +Enter -Enter -Alt", "", 1},
      {"+Alt *Alt +Enter *Enter *Enter -Enter -Alt", "", 1},  // held: one switch
      {"+Alt +Enter -Alt -Enter", "", 1},  // Alt let go first
      {"+Alt +Enter -Enter +Enter -Enter -Alt", "", 2},  // Enter again with Alt still held
      {"+Alt -Alt", "+Alt -Alt", 0},  // Alt alone reaches the game after all
      {"+Alt *Alt -Alt", "+Alt -Alt", 0},
      {"+Alt +S -S -Alt", "+Alt +S -S -Alt", 0},  // Alt with another key
      {"+Alt +S *Alt -S -Alt", "+Alt +S +Alt -S -Alt", 0},  // its repeats follow once it went through
      {"+Alt +S +Enter -Enter -S -Alt", "+Alt +S -S -Alt", 1},
      {"+Alt +F4", "+Alt +F4", 0},  // Alt+F4 is the game's to see, and closes
      {"+Enter -Enter", "+Enter -Enter", 0},  // Enter alone starts a match
      {"+Enter +Alt -Alt -Enter", "+Enter +Alt -Alt -Enter", 0},
      {"+Alt ~ +S -S", "+S -S", 0},  // Alt+Tab: the held-back Alt is dropped
      {"+Alt +Enter ~ +Enter -Enter", "+Enter -Enter", 1},  // a new keyboard owner starts afresh
  };
  for (const auto& c : cases) {
    const Result r = Feed(c.messages);
    EXPECT_EQ(r.delivered, c.delivered) << c.messages;
    EXPECT_EQ(r.switches, c.switches) << c.messages;
  }
}

TEST(Win32AltEnter, HeldBackAltKeepsItsOwnShiftState) {
  AltEnter filter;
  EXPECT_EQ(filter.Key({true, 18, 4}, true, false).count, 0);
  const KeyOutcome out = filter.Key({true, 83, 5}, true, false);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.keys[0], (KeyEvent{true, 18, 4}));
  EXPECT_EQ(out.keys[1], (KeyEvent{true, 83, 5}));
}

}  // namespace
}  // namespace daxo
