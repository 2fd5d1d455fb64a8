// XInput as the system has it, or has not: with no library, or one without the
// call, there are simply no pads.
#include <gtest/gtest.h>

#include <vector>

#include "backends/win32/xinput_pads.h"

namespace daxo::win32 {
namespace {

int PadsFound(const XInputLibrary& xinput) {
  int found = 0;
  for (int user = -1; user <= XInputPolling::kUsers; ++user) {
    XInputState state;
    if (!xinput.Read(user, state)) continue;
    EXPECT_TRUE(user >= 0 && user < XInputPolling::kUsers) << "no such user index: " << user;
    ++found;
  }
  return found;
}

TEST(Win32XInputLibrary, TheFirstLibraryWithTheCallIsTaken) {
  const struct {
    const char* what;
    std::vector<const wchar_t*> names;
    bool loaded;
  } cases[] = {
      {"nothing to load", {}, false},
      {"no such library", {L"daxo-no-such-xinput.dll"}, false},
      {"a library without XInputGetState", {L"kernel32.dll"}, false},
      {"the second when the first is missing", {L"daxo-no-such-xinput.dll", L"xinput9_1_0.dll"}, true},
      {"the second when the first lacks the call", {L"kernel32.dll", L"xinput9_1_0.dll"}, true},
  };
  for (const auto& c : cases) {
    const XInputLibrary xinput(c.names);
    EXPECT_EQ(xinput.loaded(), c.loaded) << c.what;
    if (!c.loaded) {
      EXPECT_EQ(PadsFound(xinput), 0) << c.what;
    }
  }
}

// The system's own XInput (Wine has one, with no pads where the tests run). A
// failure read as a pad would make all four places look taken.
TEST(Win32XInputLibrary, SystemsXInputIsTakenAndAnswers) {
  const XInputLibrary xinput;
  ASSERT_TRUE(xinput.loaded());
  EXPECT_LT(PadsFound(xinput), XInputPolling::kUsers);
}

}  // namespace
}  // namespace daxo::win32
