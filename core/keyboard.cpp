#include "core/keyboard.h"

#include "core/frame_loop.h"

namespace daxo {
namespace {

struct KeyFlag {
  int16_t code;  // the letter's key code
  int player;
  int action;
};

// In the order the letters are compared.
constexpr KeyFlag kKeys[] = {
    {'Q', 1, 0}, {'A', 1, 1}, {'Z', 1, 2}, {'S', 1, 3}, {'O', 2, 0}, {'J', 2, 1}, {'K', 2, 2}, {'M', 2, 3},
};

void SetKeyFlag(GameState& s, int16_t key_code, bool held) {
  for (const KeyFlag& k : kKeys) {
    if (k.code == key_code) {
      s.KEY[k.player][k.action] = held;
      return;
    }
  }
}

}  // namespace

void Form_KeyDown(Game& g, int16_t KeyCode, int16_t /*Shift*/) {
  if (KeyCode == kEscape) UnloadAndEnd(g, 0);
  GameState& s = g.state;
  if (s.MODE == "TITLE") {
    if (s.WAITMS == 15) s.MODE = "GAMEIN";
  } else if (s.MODE == "GAME") {
    SetKeyFlag(s, KeyCode, true);
  }
}

void Form_KeyUp(Game& g, int16_t KeyCode, int16_t /*Shift*/) { SetKeyFlag(g.state, KeyCode, false); }

}  // namespace daxo
