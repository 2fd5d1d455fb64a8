/*
 * Title, match set-up and result-sequence branches for the frame loop: each sets the mode the loop
 * runs next, the music, the pictures and the pause in WAITMS.
 */
#include "core/title.h"

#include <cmath>

#include "core/frame_loop.h"
#include "core/int16.h"
#include "core/sound.h"

namespace daxo {

void TitleInBranch(Game& g) {
  GameState& s = g.state;
  s.MODE = Mode::kTitle;
  s.BGMFILE.assign("TITLE.MID");
  BgmCtl(g, 1);
  BgmCtl(g, 0);
  // Mask first with SRCAND, then the picture with SRCINVERT over it; in the other order the
  // picture would not show as drawn.
  g.Pic.PaintPicture({&g.pics.TIT_M, 200, 100, {}, {}, SRCAND});
  g.Pic.PaintPicture({&g.pics.TIT, 200, 100, {}, {}, SRCINVERT});
  s.WAITMS = 800;
}

void TitleBranch(Game& g) { g.state.WAITMS = 15; }

void GameInBranch(Game& g) {
  GameState& s = g.state;
  s.BGMFILE.assign("GAME.MID");
  BgmCtl(g, 1);
  BgmCtl(g, 0);
  s.MODE = Mode::kGame;
  s.HP1 = 640;
  s.HP2 = 640;
  s.Y1 = 250;
  s.Y2 = 250;
  s.JUMP1 = 0;
  s.JUMP2 = 0;
  for (int i = 0; i <= 5; ++i) {
    s.MDY[1][i] = 0;
    s.MDY[0][i] = 0;
  }
}

void DemoBranch(Game& g) {
  GameState& s = g.state;
  s.CNT = Int16(s.CNT + 1);
  // Each frame of the strip shows for two passes: CNT 11 gives h 5.5, floor 5, x 800.
  const double h = s.CNT / 2.0;
  const float frame_x = h < 26 ? static_cast<float>(160 * std::floor(h)) : 4000.0f;
  g.Pic.PaintPicture({&g.pics.DAXO_A, 0, 0, Extent{640, 480}, SourceRect{frame_x, 0, 160, 120}, SRCCOPY});
  if (h > 26) {
    // The banner starts at CNT 53, y 30, and drops 10 a pass.
    const float y = static_cast<float>((s.CNT - 50) * 10);
    const Extent banner{400, 200};
    if (s.WINNER == 1) g.Pic.PaintPicture({&g.pics.WIN1, 120, y, banner, {}, SRCAND});
    if (s.WINNER == 2) g.Pic.PaintPicture({&g.pics.WIN2, 120, y, banner, {}, SRCAND});
    if (s.WINNER == 3) g.Pic.PaintPicture({&g.pics.DRAW, 120, y, banner, {}, SRCAND});
  }
  // At CNT 75 the loop goes back to the title.
  if (s.CNT > 74) s.MODE = Mode::kTitleIn;
}

}  // namespace daxo
