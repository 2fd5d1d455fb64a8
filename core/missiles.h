#pragma once
// Both players' missiles: the launch from the held fire keys and the flight with
// its leave test, hit zones, damage and painting. Rows: player 1 is row 0.

#include <cstdint>
#include <limits>

#include "core/int16.h"

namespace daxo {

struct Game;
struct GameState;

// The flight's rules without the picture, so that the computer opponent predicts a
// missile with exactly the rules that move it.

// The vertical step a launch gives, from the held fire keys; 0 when none is held.
double LaunchStep(bool straight, bool up, bool down);

// The slot a launch takes from a row of vertical steps (0 = free): the highest free
// one; 0 when none is free, since slot 0 is never launched.
int LaunchSlot(const double (&MDY)[6]);

// One frame of a missile's motion: the vertical step doubles until it leaves
// (-20, 30), and the horizontal step grows by 3.
void MissileStep(int p, double& MDY, double& MY, int16_t& MX, int16_t& MDX);

// The missile of player `p` at `MX` has left the stage.
inline bool MissileLeft(int p, int MX) { return p == 1 ? MX + 50 > 640 : MX < 0; }

// The missile of player `p` at `MX` has reached the opponent's side, where it can hit.
inline bool MissileInReach(int p, int MX) { return p == 1 ? MX + 50 >= 550 : MX <= 90; }

// One hit zone, as offsets from the opponent's top edge (both bounds strict).
struct Zone {
  int top, bottom;
  int hp_above;  // the zone counts only while the opponent's HP is above this
  int damage;
};
inline constexpr int kAnyHp = std::numeric_limits<int>::min();
// Inner, middle, outer: tested in this order, each against the HP the earlier ones left.
inline constexpr Zone kZones[3] = {
    {80, 115, kAnyHp, 40},
    {25, 150, 100, 30},
    {-10, 200, 180, 30},
};

// The hit zones against an opponent whose top is at `Y`: takes the damage off `HP`
// and says whether the missile hit (and so is spent). Inline: the computer opponent
// asks it thousands of times a pass.
inline bool MissileHits(double MY, int Y, int16_t& HP) {
  // The zones are nested, so one missile can pass all three tests.
  bool hit = false;
  for (const Zone& z : kZones) {
    if (Y + z.top < MY && MY < Y + z.bottom && HP > z.hp_above) {
      hit = true;
      HP = Int16(HP - z.damage);
    }
  }
  return hit;
}

// Fills the highest free slot (never slot 0) of player `p` (1 or 2) from its fire
// keys and the shooter's current height, and plays the launch sound.
void LaunchWithSound(Game& g, int p);

// The rules of a launch alone: true when a missile was launched.
bool LaunchRule(GameState& s, int p);

// What one frame of flight did to a missile.
enum class MissileFate { kFlying, kLeft, kHit };

// The rules of one frame of flight for slot `i` of player `p`, which must be in flight.
MissileFate FlightRule(GameState& s, int p, int i);

// Moves every missile of player `p`, frees those that leave or hit, takes HP off
// the opponent, and paints the missiles and explosions.
void FlyAndPaintMissiles(Game& g, int p);

}  // namespace daxo
