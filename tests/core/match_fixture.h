#pragma once
// A match in progress on the virtual platform, with a jitter the test chooses and
// sprites whose every pixel is different, so that a picture painted one pixel off,
// unmirrored or in the wrong order shows at once.
#include <cmath>
#include <cstdint>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"

namespace daxo::testing {

// Rnd() returns `next`, then moves it on by a half: a second draw in one frame
// gives a different jitter and shows.
class ChosenRandomPlatform : public VirtualPlatform {
 public:
  double next = 0;
  double Rnd() override {
    const double v = next;
    next = std::fmod(next + 0.5, 1.0);
    return v;
  }
};

inline uint32_t PixelHash(int x, int y, uint32_t salt) {
  uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ salt * 83492791u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return v & 0xFFFFFF;
}

inline Image Patterned(int width, int height, uint32_t salt) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.at(x, y) = PixelHash(x, y, salt);
  return img;
}

// The built-in pictures, with the stage and every sprite the match paints replaced
// by patterns of the same size. LIFE stays: its two colours are fixed by the rules.
inline Pictures PatternedPictures() {
  Pictures p = Pictures::BuiltIn();
  uint32_t salt = 1;
  for (Image Pictures::*pic :
       {&Pictures::background, &Pictures::DAXO_L, &Pictures::SIKA, &Pictures::MIS, &Pictures::MIS2, &Pictures::baku}) {
    Image& img = p.*pic;
    img = Patterned(img.width, img.height, salt++);
  }
  return p;
}

struct MatchGame {
  MatchGame() : pics(PatternedPictures()), g(sys, pics) {
    sys.CreateMainWindow(pics.icon, g.Pic);
    GameState& st = g.state;  // as the match set-up leaves it
    st.MODE = Mode::kGame;
    st.WAITMS = 15;
    st.HP1 = st.HP2 = 640;
    st.Y1 = st.Y2 = 250;
  }
  GameState& s() { return g.state; }
  uint32_t at(int x, int y) const { return g.Pic.image().at(x, y); }
  uint32_t bg(int x, int y) const { return pics.background.at(x, y); }

  // Puts a missile into slot i of player p's row as if it were in flight.
  void Place(int p, int i, int mx, double my, double mdy, int mdx) {
    GameState& st = g.state;
    st.MX[p - 1][i] = static_cast<int16_t>(mx);
    st.MY[p - 1][i] = my;
    st.MDY[p - 1][i] = mdy;
    st.MDX[p - 1][i] = static_cast<int16_t>(mdx);
  }
  // A missile that reaches the hit column in its next flight step (player 1's at
  // 509, player 2's at 74), with a vertical step that no longer changes.
  void PlaceForHit(int p, int i, double my) {
    if (p == 1) {
      Place(1, i, 455, my, 48, 51);
    } else {
      Place(2, i, 131, my, 48, 54);
    }
  }

  ChosenRandomPlatform sys;
  Pictures pics;
  Game g;
};

}  // namespace daxo::testing
