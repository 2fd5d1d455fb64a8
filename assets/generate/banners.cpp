// The result banners and the low-HP caption, lettered with a felt marker:
// "1P WIN", "2P WIN", the katakana for a draw (do, ro and a long wavy dash) and
// the katakana for a pinch (pi, n, chi) with two exclamation marks.
#include "assets/generate/marker.h"
#include "assets/generate/pictures.h"

namespace art {
namespace {

constexpr int kW = 200, kH = 100;

std::vector<MarkerStroke> Win() {
  return {
      // W in one go, I, and N in one go.
      {{{4, 45}, {15, 83}, {29, 56}, {43, 83}, {56, 44}}},
      {{{80, 46}, {80.5, 83}}},
      {{{101, 84}, {100, 46}, {137, 83}, {138, 45}}},
  };
}

std::vector<MarkerStroke> WinBanner(int player) {
  std::vector<MarkerStroke> s = Win();
  if (player == 1) {
    s.push_back({{{7, 13}, {17, 5}, {17.5, 38}}});
  } else {
    s.push_back({{{5, 13}, {11, 6}, {20, 4.5}, {27, 10}, {25, 19}, {15, 29}, {5, 38}}, true});
    s.push_back({{{5, 38}, {28, 37}}});
  }
  // P: the stem, then the bowl from its top.
  s.push_back({{{39, 6}, {39.5, 39}}});
  s.push_back({{{39, 6}, {51, 4.5}, {59, 10}, {58, 19}, {49, 24}, {40, 24}}, true});
  return s;
}

}  // namespace

daxo::Image MakeWinBanner(int player) {
  return DrawMarker(kW, kH, WinBanner(player), 6, {4, 1, 163, 86}, player == 1 ? 11 : 12);
}

daxo::Image MakeDrawBanner() {
  const std::vector<MarkerStroke> s = {
      // do: the stem, its branch, and the two voicing ticks.
      {{{24, 8}, {25.5, 45}, {24, 82}}, true},
      {{{28, 38}, {40, 44}, {51, 53}}, true},
      {{{45, 10}, {49, 21}}},
      {{{55, 7}, {59, 18}}},
      // ro: left side, top and right side in one stroke, then the bottom.
      {{{72, 26}, {74, 78}}},
      {{{72, 26}, {106, 24}, {104.5, 78}}},
      {{{75, 76}, {103.5, 76.5}}},
      // The long vowel mark, drawn long and wavy.
      {{{120, 50}, {136, 44}, {154, 52}, {172, 45}, {188, 49}}, true},
  };
  return DrawMarker(kW, kH, s, 6, {16, 7, 188, 83}, 13);
}

daxo::Image MakePinchCaption() {
  const std::vector<MarkerStroke> s = {
      // pi: the stem bending into a foot, the arm, and the small circle.
      {{{9, 8}, {9, 68}, {13, 81}, {26, 85}, {46, 83}}, true},
      {{{11, 42}, {26, 38}, {41, 33}}, true},
      {Ring({41, 11}, 9, 9), true, 1, 0.5},
      // n: the tick and the long sweep up to the right.
      {{{58, 20}, {70, 33}}, true},
      {{{56, 82}, {77, 71}, {92, 51}, {101, 28}}, true},
      // chi: the slanted top, the crossbar, the stem curling left.
      {{{141, 8}, {128, 14}, {113, 18}}, true},
      {{{106, 40}, {128, 39.5}, {151, 37}}, true},
      {{{128, 17}, {129.5, 55}, {124, 72}, {111, 84}}, true},
      // Two exclamation marks: tapering strokes and fat dots.
      {{{166, 6}, {167, 60}}, false, 0.55},
      {{{167, 80}, {167.2, 80.2}}},
      {{{188, 6}, {188.5, 60}}, false, 0.55},
      {{{188.5, 80}, {188.7, 80.2}}},
  };
  return DrawMarker(kW, kH, s, 6.5, {1, 1, 197, 88}, 14);
}

}  // namespace art
