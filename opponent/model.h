#pragma once
// The match as the computer imagines it: the game's own rules for a frame, with no
// picture, sound or chance, and the keys as one fighter's four buttons.
#include <cstdint>
#include <vector>

#include "core/game_state.h"
#include "platform/platform.h"

namespace daxo::opponent {

// One fighter's four keys.
struct Keys {
  bool jump = false, straight = false, up = false, down = false;
  bool operator==(const Keys&) const = default;
};

// True when `key` is one of player `p`'s four keys.
bool IsKeyOf(int p, int16_t key);

// What player `p`'s keys are in the state.
Keys KeysOf(const GameState& s, int p);
void SetKeys(GameState& s, int p, const Keys& k);
// Adds to `events` the presses and releases of player `p`'s keys that make `held`
// into `want`, and then holds `want`.
void Press(int p, Keys& held, const Keys& want, std::vector<WindowEvent>& events);

// One match frame's rules in the frame's order: jumps, launches, motion, flight,
// and the rule that 0 HP ends the match. The state's KEY rows are the keys held.
void StepMatch(GameState& s);

// The game's fighters' heights are whole multiples of this, from -50 to the floor.
constexpr int kHeightStep = 25;
constexpr int kTop = -50;
constexpr int kFloor = 250;

}  // namespace daxo::opponent
