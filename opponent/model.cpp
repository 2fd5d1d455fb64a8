/*
 * Links the computer's decisions to the game: it reads and writes one fighter's four keys in the
 * state's KEY rows, turns wanted keys into key events, and steps a copy of the match one frame by
 * the game's rules. Setting keys with SetKeys and then calling StepMatch is how a frame is
 * imagined ahead.
 */
#include "opponent/model.h"

#include "core/keyboard.h"
#include "core/match.h"
#include "core/missiles.h"

namespace daxo::opponent {

bool IsKeyOf(int p, int16_t key) {
  const FighterKeys& c = kFighterKeys[p];
  return key == c.jump.code || key == c.straight.code || key == c.up.code || key == c.down.code;
}

Keys KeysOf(const GameState& s, int p) {
  const FighterKeys& c = kFighterKeys[p];
  return {s.KEY[p][c.jump.column], s.KEY[p][c.straight.column], s.KEY[p][c.up.column], s.KEY[p][c.down.column]};
}

void SetKeys(GameState& s, int p, const Keys& k) {
  const FighterKeys& c = kFighterKeys[p];
  s.KEY[p][c.jump.column] = k.jump;
  s.KEY[p][c.straight.column] = k.straight;
  s.KEY[p][c.up.column] = k.up;
  s.KEY[p][c.down.column] = k.down;
}

void Press(int p, Keys& held, const Keys& want, std::vector<WindowEvent>& events) {
  const FighterKeys& codes = kFighterKeys[p];
  // Both arrays list jump, straight, up and down in the same order, so index i pairs a Keys field
  // with its key code.
  const bool Keys::*fields[] = {&Keys::jump, &Keys::straight, &Keys::up, &Keys::down};
  const int16_t keys[] = {codes.jump.code, codes.straight.code, codes.up.code, codes.down.code};
  for (int i = 0; i < 4; ++i)
    if (held.*fields[i] && !(want.*fields[i])) events.push_back({WindowEvent::Kind::kKeyUp, keys[i]});
  for (int i = 0; i < 4; ++i)
    if (!(held.*fields[i]) && want.*fields[i]) events.push_back({WindowEvent::Kind::kKeyDown, keys[i]});
  // Only changes become events: with jump held and jump plus straight wanted, a single key-down
  // for straight is added.
  held = want;
}

void StepMatch(GameState& s) {
  StartJump(s.KEY[1][0], s.JUMP1, s.Y1);
  StartJump(s.KEY[2][0], s.JUMP2, s.Y2);
  LaunchRule(s, 1);
  LaunchRule(s, 2);
  MoveFighter(s.Y1, s.JUMP1);
  MoveFighter(s.Y2, s.JUMP2);
  for (int p = 1; p <= 2; ++p)
    for (int i = 0; i <= 5; ++i)
      if (s.MDY[p - 1][i] != 0) FlightRule(s, p, i);
  // Exactly 0 HP becomes -120, following the game's end-of-match rule.
  if (s.HP1 == 0) s.HP1 = -120;
  if (s.HP2 == 0) s.HP2 = -120;
}

}  // namespace daxo::opponent
