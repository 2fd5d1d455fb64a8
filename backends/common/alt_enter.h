#pragma once
// Alt+Enter switches between full screen and a window, and neither key reaches the
// game: on the title any key starts a match. So an Alt key-down is held back until
// it is known what follows it.
#include <array>
#include <cstdint>

namespace daxo {

struct KeyEvent {
  bool down = false;
  int16_t code = 0;  // the game's key code (18 Alt, 13 Enter)
  int16_t shift = 0;  // the shift state it came with
  bool operator==(const KeyEvent&) const = default;
};

// What one key message comes to: the key events for the game, in order (a held-back
// Alt first), and whether the display switches.
struct KeyOutcome {
  std::array<KeyEvent, 2> keys{};
  int count = 0;
  bool switch_display = false;
};

class AltEnter {
 public:
  // One key message. `alt_held`: the system says Alt is down with this key;
  // `repeat`: an automatic repeat. Never allocates.
  KeyOutcome Key(KeyEvent key, bool alt_held, bool repeat) noexcept;
  // The keyboard went to another window: a held-back Alt never reached the game and
  // its key-up goes elsewhere, so it is forgotten.
  void Reset() noexcept { *this = AltEnter{}; }

 private:
  KeyEvent waiting_alt_{};
  bool alt_waiting_ = false;  // an Alt key-down held back
  bool alt_swallowed_ = false;  // its Alt+Enter happened: its key-up goes nowhere too
  bool alt_delivered_ = false;  // it went through with another key: its repeats and key-up follow
  bool enter_switched_ = false;  // the Enter held down switched: its key-up goes nowhere
};

}  // namespace daxo
