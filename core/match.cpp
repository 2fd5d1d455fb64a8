#include "core/match.h"

#include <cmath>

#include "core/frame_loop.h"
#include "core/int16.h"
#include "core/missiles.h"

namespace daxo {
namespace {

// Mask then image; a negative width mirrors the sprite to the left of x.
void PaintFighter(Game& g, float x, float y, float width) {
  const Image* sheet = &g.pics.DAXO_L;
  g.Pic.PaintPicture({sheet, x, y, Extent{width, 303}, SourceRect{192, 0, 192, 303}, SRCAND});
  g.Pic.PaintPicture({sheet, x, y, Extent{width, 303}, SourceRect{0, 0, 192, 303}, SRCINVERT});
}

constexpr SourceRect kYellow{2, 0, 2, 2};
constexpr SourceRect kRed{0, 0, 2, 2};

void EndMatch(GameState& s, int16_t winner) {
  s.CNT = 0;
  s.MODE = Mode::kDemo;
  s.WINNER = winner;
}

}  // namespace

void StartJump(bool key, int16_t& JUMP, int16_t Y) {
  if (key && JUMP == 0 && Y > 0) JUMP = 1;
}

void MoveFighter(int16_t& Y, int16_t& JUMP) {
  if (JUMP == 1) {
    Y = Int16(Y - 50);
    if (Y < -50) JUMP = 0;
  }
  if (Y < 250) Y = Int16(Y + 25);
}

void MatchFrame(Game& g) {
  GameState& s = g.state;

  g.Pic.ResetBackground();

  StartJump(s.KEY[1][0], s.JUMP1, s.Y1);
  StartJump(s.KEY[2][0], s.JUMP2, s.Y2);

  // Launches take the shooters' heights before this frame's motion.
  LaunchWithSound(g, 1);
  LaunchWithSound(g, 2);

  // Decided on the HP before this frame's hits.
  if (s.HP1 < 100) g.Pic.PaintPicture({&g.pics.SIKA, 0, 30, {}, {}, SRCAND});
  if (s.HP2 < 100) g.Pic.PaintPicture({&g.pics.SIKA, 440, 380, {}, {}, SRCAND});

  MoveFighter(s.Y1, s.JUMP1);
  MoveFighter(s.Y2, s.JUMP2);

  // One shake for both fighters; drawn only, never part of a hit test.
  const float JIT = static_cast<float>(std::floor(g.sys.Rnd() * 10));
  PaintFighter(g, 0, static_cast<float>(s.Y1) + JIT, 192);
  PaintFighter(g, 640, static_cast<float>(s.Y2) + JIT, -192);

  FlyAndPaintMissiles(g, 1);
  FlyAndPaintMissiles(g, 2);

  // Exactly 0 HP must still end the match.
  if (s.HP1 == 0) s.HP1 = -120;
  if (s.HP2 == 0) s.HP2 = -120;

  // The HP is the bar's length; player 2's grows leftwards from the right edge and
  // drops 5 pixels when it turns red.
  const float hp1 = s.HP1, hp2 = s.HP2;
  g.Pic.PaintPicture({&g.pics.LIFE, 0, 5, Extent{hp1, 10}, s.HP1 > 120 ? kYellow : kRed, SRCCOPY});
  if (s.HP2 > 120) {
    g.Pic.PaintPicture({&g.pics.LIFE, 640, 465, Extent{-hp2, 10}, kYellow, SRCCOPY});
  } else {
    g.Pic.PaintPicture({&g.pics.LIFE, 640, 470, Extent{-hp2, 10}, kRed, SRCCOPY});
  }

  if (s.HP1 < 0 && s.HP2 < 0) {
    EndMatch(s, 3);
  } else if (s.HP1 < 0) {
    EndMatch(s, 2);
  } else if (s.HP2 < 0) {
    EndMatch(s, 1);
  }
}

}  // namespace daxo
