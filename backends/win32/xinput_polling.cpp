/*
 * Makes one look over the four XInput user slots, turning reads into the connect, disconnect and
 * update calls of Pads, and collecting the key changes those calls return. A connected slot is
 * read at every look. At most one unconnected slot is asked about per look, and each such slot at
 * most once per kEmptyLookMs.
 */
#include "backends/win32/xinput_polling.h"

#include <string>

namespace daxo::win32 {
namespace {

void Append(std::vector<KeyChange>& to, const std::vector<KeyChange>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::vector<KeyChange> XInputPolling::Poll(uint32_t now_ms, const XInputRead& read, Pads& pads) {
  std::vector<KeyChange> changes;
  bool empty_asked = false;
  for (int user = 0; user < kUsers; ++user) {
    User& u = users_[user];
    if (!u.connected) {
      // Unsigned difference: the clock's wrap does not stop the looks.
      if (empty_asked || (u.looked && now_ms - u.last_look < kEmptyLookMs)) continue;
      empty_asked = true;
      u.looked = true;
      u.last_look = now_ms;
    }
    XInputState state;
    if (!read(user, state)) {
      if (u.connected) {
        u.connected = false;
        u.looked = true;
        u.last_look = now_ms;  // asked about again a second from now
        Append(changes, pads.Disconnected(user));
      }
      continue;
    }
    // An unchanged packet number means an unchanged pad, so no update is sent.
    if (u.connected && state.dwPacketNumber == u.packet) continue;
    if (!u.connected) {
      u.connected = true;
      pads.Connected(user, "xinput" + std::to_string(user));
    }
    u.packet = state.dwPacketNumber;
    Append(changes, pads.Update(user, HeldControls(state.Gamepad)));
  }
  return changes;
}

std::vector<KeyChange> XInputPolling::Release(Pads& pads) {
  std::vector<KeyChange> changes;
  for (int user = 0; user < kUsers; ++user)
    if (users_[user].connected) Append(changes, pads.Update(user, 0));
  return changes;
}

}  // namespace daxo::win32
