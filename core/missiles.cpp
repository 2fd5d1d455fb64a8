#include "core/missiles.h"

#include "core/frame_loop.h"
#include "core/int16.h"
#include "core/keyboard.h"
#include "core/sound.h"

namespace daxo {
namespace {

constexpr double kStraightStep = 0.0001;  // not 0: 0 would mark the slot free

}  // namespace

double LaunchStep(bool straight, bool up, bool down) {
  // Later choices override earlier ones: downward over upward over straight.
  double step = 0;
  if (straight) step = kStraightStep;
  if (up) step = -3;
  if (down) step = 3;
  return step;
}

int LaunchSlot(const double (&MDY)[6]) {
  // Slot 0 doubles as "none found", so it is never launched.
  int k = 0;
  for (int i = 0; i <= 5; ++i)
    if (MDY[i] == 0) k = i;
  return k;
}

void MissileStep(int p, double& MDY, double& MY, int16_t& MX, int16_t& MDX) {
  // The vertical step doubles until it leaves (-20, 30), then holds.
  if (-20 < MDY && MDY < 30) {
    MDY = MDY * 2;
    MY = MY + MDY;
  }
  MDX = Int16(MDX + 3);
  MX = Int16(p == 1 ? MX + MDX : MX - MDX);
}

bool LaunchRule(GameState& s, int p) {
  const int r = p - 1;
  const FighterKeys& keys = kFighterKeys[p];
  const bool straight = s.KEY[p][keys.straight.column];
  const bool up = s.KEY[p][keys.up.column];
  const bool down = s.KEY[p][keys.down.column];
  if (!straight && !up && !down) return false;

  const double step = LaunchStep(straight, up, down);

  const int k = LaunchSlot(s.MDY[r]);
  if (k == 0) return false;

  s.MDY[r][k] = step;
  s.MX[r][k] = p == 1 ? 80 : 560;
  s.MY[r][k] = Int16((p == 1 ? s.Y1 : s.Y2) + 70);
  s.MDX[r][k] = 21;
  return true;
}

void LaunchWithSound(Game& g, int p) {
  if (LaunchRule(g.state, p)) PlayWav(g, p == 1 ? "\\DAXO.WAV" : "\\DAXO2.WAV");
}

MissileFate FlightRule(GameState& s, int p, int i) {
  const int r = p - 1;
  double& MDY = s.MDY[r][i];
  double& MY = s.MY[r][i];
  int16_t& MX = s.MX[r][i];
  int16_t& MDX = s.MDX[r][i];

  MissileStep(p, MDY, MY, MX, MDX);

  // The two sides test different ends of their pictures: player 1's front end,
  // player 2's rear end.
  if (MissileLeft(p, MX)) {
    MDY = 0;
    return MissileFate::kLeft;
  }
  const int Y = p == 1 ? s.Y2 : s.Y1;  // the opponent, after this frame's motion
  int16_t& HP = p == 1 ? s.HP2 : s.HP1;
  if (MissileInReach(p, MX) && MissileHits(MY, Y, HP)) {
    MDY = 0;
    return MissileFate::kHit;
  }
  return MissileFate::kFlying;
}

void FlyAndPaintMissiles(Game& g, int p) {
  GameState& s = g.state;
  const int r = p - 1;
  for (int i = 0; i <= 5; ++i) {
    if (s.MDY[r][i] == 0) continue;
    const MissileFate fate = FlightRule(s, p, i);
    const double MY = s.MY[r][i];
    const int16_t MX = s.MX[r][i];
    // Player 1's missile still shows in the frame it leaves.
    if (fate == MissileFate::kLeft) {
      if (p == 1) g.Pic.PaintPicture({&g.pics.MIS, static_cast<float>(MX), static_cast<float>(MY), {}, {}, SRCCOPY});
      continue;
    }
    const float x = static_cast<float>(p == 1 ? MX : MX - 50);
    if (fate == MissileFate::kFlying) {
      g.Pic.PaintPicture({p == 1 ? &g.pics.MIS : &g.pics.MIS2, x, static_cast<float>(MY), {}, {}, SRCCOPY});
    } else {
      g.Pic.PaintPicture({&g.pics.baku, x, static_cast<float>(MY - 25), {}, {}, SRCAND});
    }
  }
}

}  // namespace daxo
