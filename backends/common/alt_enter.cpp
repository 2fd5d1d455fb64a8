/*
 * Filters key messages so Alt+Enter toggles the display without either key reaching the game: an
 * Alt key-down waits in waiting_alt_ until the next message shows whether Enter follows, and the
 * flags decide where its repeats and key-up go.
 */
#include "backends/common/alt_enter.h"

#include <cstddef>

#include "backends/common/keys.h"

namespace daxo {

KeyOutcome AltEnter::Key(KeyEvent key, bool alt_held, bool repeat) noexcept {
  KeyOutcome out;
  auto deliver = [&out](const KeyEvent& e) { out.keys[static_cast<size_t>(out.count++)] = e; };
  // An Enter down counts only with Alt held; an Enter up counts only when its down switched.
  if (key.code == kKeyEnter && (key.down ? alt_held : enter_switched_)) {
    // Auto-repeats of a held Enter are swallowed without switching again.
    out.switch_display = key.down && !repeat;
    enter_switched_ = key.down;
    if (alt_waiting_) alt_swallowed_ = true;
    alt_waiting_ = false;
    return out;
  }
  if (key.code == kKeyAlt) {
    if (key.down) {
      if (!alt_waiting_ && !alt_swallowed_ && !alt_delivered_) {
        alt_waiting_ = true;
        waiting_alt_ = key;
      } else if (alt_delivered_) {
        deliver(key);  // held down: its repeats, once it has gone through
      }
      return out;
    }
    // Released with nothing after it, the held-back down and this up are sent together, using both
    // slots.
    if (alt_waiting_) deliver(waiting_alt_);  // Alt alone: down and up after all
    if (!alt_swallowed_) deliver(key);
    alt_waiting_ = alt_swallowed_ = alt_delivered_ = false;
    return out;
  }
  // Any other key releases the held-back Alt first, so the game sees Alt down before it.
  if (alt_waiting_) {
    deliver(waiting_alt_);
    alt_waiting_ = false;
    alt_delivered_ = true;
  }
  deliver(key);
  return out;
}

}  // namespace daxo
