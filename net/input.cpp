#include "net/input.h"

#include "core/keyboard.h"

namespace daxo::net {
namespace {

constexpr int16_t kPlainKey = ' ';

constexpr FighterKey FighterKeys::*kEach[4] = {&FighterKeys::jump, &FighterKeys::straight, &FighterKeys::up,
                                               &FighterKeys::down};

// The key code of `player`'s key for `action`.
int16_t CodeOf(int player, int action) { return (kFighterKeys[player].*kEach[action]).code; }

// Which key set and action a key code is, if it is one of the eight. By action, not
// by `KEY` column: the two sets' columns are mirror images, so S is player 1's
// straight missile in column 3, where player 2 keeps its curving-down one.
bool FindKey(int16_t code, int& set, int& action) {
  for (int player = 1; player <= 2; ++player) {
    for (int a = 0; a < 4; ++a) {
      if ((kFighterKeys[player].*kEach[a]).code == code) {
        set = player - 1;
        action = a;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<WindowEvent> EventsOf(int player, PassInput input) {
  std::vector<WindowEvent> events;
  bool key_down = false;
  for (int action = 0; action < 4; ++action) {
    const int16_t code = CodeOf(player, action);
    if (input.bits & PassInput::Up(action)) events.push_back({WindowEvent::Kind::kKeyUp, code});
    if (input.bits & PassInput::Down(action)) {
      events.push_back({WindowEvent::Kind::kKeyDown, code});
      key_down = true;
    }
  }
  if ((input.bits & PassInput::kAnyDown) && !key_down) events.push_back({WindowEvent::Kind::kKeyDown, kPlainKey});
  return events;
}

void Deliver(const PassInputs& inputs, WindowEvents& to) {
  for (int player = 1; player <= 2; ++player) {
    if (inputs.of(player).bits == 0) continue;
    for (const WindowEvent& e : EventsOf(player, inputs.of(player))) daxo::Deliver(e, to);
  }
}

void LocalKeys::KeyDown(int16_t key_code, int16_t) {
  if (key_code == kEscape) {
    leave_ = WindowEvent{WindowEvent::Kind::kKeyDown, kEscape};
    return;
  }
  input_.bits |= PassInput::kAnyDown;
  int set = 0, action = 0;
  if (!FindKey(key_code, set, action)) return;
  held_[set][action] = true;
  input_.bits |= PassInput::Down(action);
}

void LocalKeys::KeyUp(int16_t key_code, int16_t) {
  int set = 0, action = 0;
  if (!FindKey(key_code, set, action)) return;
  held_[set][action] = false;
  // Both key sets move one fighter: its key is up only once neither holds it.
  if (held_[1 - set][action]) return;
  input_.bits |= PassInput::Up(action);
  input_.bits &= static_cast<uint16_t>(~PassInput::Down(action));
}

PassInput LocalKeys::Take() {
  const PassInput taken = input_;
  input_ = {};
  return taken;
}

}  // namespace daxo::net
