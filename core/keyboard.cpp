/*
 * Turns key events into game state. Key-down can end the program, start a match from the title, or
 * set a fighter's flag, while key-up clears one; letters are looked up in the two players' tables.
 */
#include "core/keyboard.h"

#include "core/frame_loop.h"

namespace daxo {
namespace {

void SetKeyFlag(GameState& s, int16_t key_code, bool held) {
  for (int p = 1; p <= 2; ++p) {
    const FighterKeys& keys = kFighterKeys[p];
    for (const FighterKey& k : {keys.jump, keys.straight, keys.up, keys.down}) {
      if (k.code == key_code) {
        // Stops at the first matching letter; a key in neither table changes nothing.
        s.KEY[p][k.column] = held;
        return;
      }
    }
  }
}

}  // namespace

void Form_KeyDown(Game& g, int16_t KeyCode, int16_t /*Shift*/) {
  if (KeyCode == kEscape) UnloadAndEnd(g, 0);
  GameState& s = g.state;
  if (s.MODE == Mode::kTitle) {
    if (s.WAITMS == 15) s.MODE = Mode::kGameIn;
  } else if (s.MODE == Mode::kGame) {
    SetKeyFlag(s, KeyCode, true);
  }
}

void Form_KeyUp(Game& g, int16_t KeyCode, int16_t /*Shift*/) { SetKeyFlag(g.state, KeyCode, false); }

}  // namespace daxo
