#include "opponent/model.h"

#include "core/match.h"
#include "core/missiles.h"

namespace daxo::opponent {

KeyCodes KeyCodesOf(int p) { return p == 1 ? KeyCodes{'Q', 'S', 'A', 'Z'} : KeyCodes{'O', 'J', 'K', 'M'}; }

bool IsKeyOf(int p, int16_t key) {
  const KeyCodes c = KeyCodesOf(p);
  return key == c.jump || key == c.straight || key == c.up || key == c.down;
}

// The KEY columns of each action: the two key sets are mirror images.
namespace {
struct Columns {
  int jump, straight, up, down;
};
constexpr Columns kColumns[3] = {{}, {0, 3, 1, 2}, {0, 1, 2, 3}};
}  // namespace

Keys KeysOf(const GameState& s, int p) {
  const Columns& c = kColumns[p];
  return {s.KEY[p][c.jump], s.KEY[p][c.straight], s.KEY[p][c.up], s.KEY[p][c.down]};
}

void SetKeys(GameState& s, int p, const Keys& k) {
  const Columns& c = kColumns[p];
  s.KEY[p][c.jump] = k.jump;
  s.KEY[p][c.straight] = k.straight;
  s.KEY[p][c.up] = k.up;
  s.KEY[p][c.down] = k.down;
}

void StepMatch(GameState& s) {
  StartJump(s.KEY[1][0], s.JUMP1, s.Y1);
  StartJump(s.KEY[2][0], s.JUMP2, s.Y2);
  LaunchMissile(s, 1);
  LaunchMissile(s, 2);
  MoveFighter(s.Y1, s.JUMP1);
  MoveFighter(s.Y2, s.JUMP2);
  for (int p = 1; p <= 2; ++p)
    for (int i = 0; i <= 5; ++i)
      if (s.MDY[p - 1][i] != 0) FlyMissile(s, p, i);
  if (s.HP1 == 0) s.HP1 = -120;
  if (s.HP2 == 0) s.HP2 = -120;
}

}  // namespace daxo::opponent
