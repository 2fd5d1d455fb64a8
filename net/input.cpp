#include "net/input.h"

#include "core/keyboard.h"

namespace daxo::net {
namespace {

constexpr int16_t kPlainKey = ' ';

constexpr FighterKey FighterKeys::*kEach[4] = {&FighterKeys::jump, &FighterKeys::straight, &FighterKeys::up,
                                               &FighterKeys::down};

// The key code of `player`'s key in `column`.
int16_t CodeOf(int player, int column) {
  for (auto key : kEach)
    if ((kFighterKeys[player].*key).column == column) return (kFighterKeys[player].*key).code;
  return 0;
}

// Which key set and column a key code is, if it is one of the eight.
bool FindKey(int16_t code, int& set, int& column) {
  for (int player = 1; player <= 2; ++player) {
    for (auto key : kEach) {
      if ((kFighterKeys[player].*key).code == code) {
        set = player - 1;
        column = (kFighterKeys[player].*key).column;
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
  for (int column = 0; column < 4; ++column) {
    const int16_t code = CodeOf(player, column);
    if (input.bits & PassInput::Up(column)) events.push_back({WindowEvent::Kind::kKeyUp, code});
    if (input.bits & PassInput::Down(column)) {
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
  int set = 0, column = 0;
  if (!FindKey(key_code, set, column)) return;
  held_[set][column] = true;
  input_.bits |= PassInput::Down(column);
}

void LocalKeys::KeyUp(int16_t key_code, int16_t) {
  int set = 0, column = 0;
  if (!FindKey(key_code, set, column)) return;
  held_[set][column] = false;
  // Both key sets move one fighter: its key is up only once neither holds it.
  if (held_[1 - set][column]) return;
  input_.bits |= PassInput::Up(column);
  input_.bits &= static_cast<uint16_t>(~PassInput::Down(column));
}

PassInput LocalKeys::Take() {
  const PassInput taken = input_;
  input_ = {};
  return taken;
}

}  // namespace daxo::net
