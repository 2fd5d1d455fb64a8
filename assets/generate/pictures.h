#pragma once
// Every picture of the game, each made from nothing but code.
#include <string>
#include <vector>

#include "stage/image.h"

namespace art {

daxo::Image MakeBackground();  // the stage: sky, clouds, field
daxo::Image MakeFighterSheet();  // DAXO_L: side view and its mask
daxo::Image MakeWalkStrip();  // DAXO_A: the walk towards the viewer
daxo::Image MakeIcon();  // the window icon, with opacity in the top byte

struct Title {
  daxo::Image image;  // TIT
  daxo::Image mask;  // TIT_M
};
Title MakeTitle();

daxo::Image MakeWinBanner(int player);  // WIN1, WIN2
daxo::Image MakeDrawBanner();  // DRAW
daxo::Image MakePinchCaption();  // SIKA

daxo::Image MakeMissile();  // MIS
daxo::Image MakeRedMissile(const daxo::Image& mis);  // MIS2, from MIS
daxo::Image MakeExplosion();  // baku
daxo::Image MakeLifeColours();  // LIFE

struct Named {
  std::string name;  // the file name without ".png"
  daxo::Image image;
  bool with_alpha = false;  // only the icon keeps its opacity
};

// Every picture, in the order the game lists them.
std::vector<Named> MakeAllPictures();
// All pictures side by side with their names, small ones enlarged, for people to look at.
daxo::Image MakeContactSheet(const std::vector<Named>& pictures);

}  // namespace art
