#pragma once
// XInput's four pads, looked at from the frame wait: XInput sends no messages, each
// look asks for one pad's state. Asking about a pad that is not there is slow on
// real Windows, so an empty place is asked about at most once a second and at most
// one such a look; the pads that are there are asked at every look.
#include <cstdint>
#include <functional>
#include <vector>

#include "backends/common/pads.h"

namespace daxo::win32 {

// XInput's XINPUT_STATE: a number that changes whenever the pad's state does, and
// the state itself.
struct XInputState {
  uint32_t dwPacketNumber = 0;
  XInputGamepad Gamepad;
};

// Reads one user index (0..3): true, with `state` filled, when a pad is there.
using XInputRead = std::function<bool(int user, XInputState& state)>;

class XInputPolling {
 public:
  static constexpr int kUsers = 4;
  static constexpr uint32_t kEmptyLookMs = 1000;

  // One look, at `now_ms` of a millisecond clock that may wrap. The user index is
  // the pad's id in `pads` and names it ("xinput0".."xinput3"); the key changes
  // are for the game.
  std::vector<KeyChange> Poll(uint32_t now_ms, const XInputRead& read, Pads& pads);
  // The window lost the keyboard: what the pads hold is let go. Each pad takes
  // effect again at its next change.
  std::vector<KeyChange> Release(Pads& pads);

 private:
  struct User {
    bool connected = false;
    bool looked = false;  // asked about at least once
    uint32_t last_look = 0;
    uint32_t packet = 0;
  };
  User users_[kUsers];
};

}  // namespace daxo::win32
