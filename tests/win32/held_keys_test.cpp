// The keys let go when the window loses the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/win32/held_keys.h"

namespace daxo::win32 {
namespace {

// Key messages as "+S" (down) and "-S" (up), by letter.
void Apply(HeldKeys& held, const std::string& messages) {
  for (size_t i = 0; i + 1 < messages.size(); i += 2) {
    const int16_t code = static_cast<int16_t>(messages[i + 1]);
    if (messages[i] == '+') {
      held.Down(code);
    } else {
      held.Up(code);
    }
  }
}

std::vector<int16_t> Codes(const std::string& letters) { return {letters.begin(), letters.end()}; }

TEST(Win32HeldKeys, FocusLossReleasesWhatIsStillHeld) {
  const struct {
    const char* messages;
    const char* released;  // in the order the keys went down
  } cases[] = {
      {"", ""},
      {"+S", "S"},
      {"+S+S+S", "S"},  // automatic repeats: still one key
      {"+S-S", ""},  // let go normally: not let go again
      {"+S+A+Z+Q+J+K+M+O", "SAZQJKMO"},  // both players, every key
      {"+S+J-S+A", "JA"},
      {"+S+J+S-J+J", "SJ"},  // down again after its release: held again, in its new place
      {"-S", ""},  // pressed before the window had the keyboard
      {"-S+A-S", "A"},
  };
  for (const auto& c : cases) {
    HeldKeys held;
    Apply(held, c.messages);
    EXPECT_EQ(held.ReleaseAll(), Codes(c.released)) << c.messages;
  }
}

TEST(Win32HeldKeys, ReleaseAllLeavesNothingHeld) {
  HeldKeys held;
  Apply(held, "+S+J+O");
  ASSERT_EQ(held.ReleaseAll(), Codes("SJO"));
  for (char key : std::string("SJO")) EXPECT_FALSE(held.Held(key)) << key;
  EXPECT_TRUE(held.ReleaseAll().empty()) << "a second focus loss lets nothing go";
  // The keys pressed once the keyboard is back are tracked as before.
  Apply(held, "+S+S+M");
  EXPECT_EQ(held.ReleaseAll(), Codes("SM"));
}

TEST(Win32HeldKeys, EveryKeyCodeFitsAtOnce) {
  HeldKeys held;
  for (int code = 0; code <= 255; ++code) held.Down(static_cast<int16_t>(code));
  held.Down(-1);  // not a key code: never kept
  held.Down(256);
  const std::vector<int16_t> released = held.ReleaseAll();
  ASSERT_EQ(released.size(), 256u);
  for (int code = 0; code <= 255; ++code) EXPECT_EQ(released[static_cast<size_t>(code)], code);
}

}  // namespace
}  // namespace daxo::win32
