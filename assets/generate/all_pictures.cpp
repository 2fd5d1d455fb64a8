/*
 * Generates every game picture in a fixed order, each paired with the name it is stored under.
 */
#include "assets/generate/pictures.h"

namespace art {

std::vector<Named> MakeAllPictures() {
  // One call yields both the title picture and its mask, which go in as two entries.
  Title title = MakeTitle();
  daxo::Image mis = MakeMissile();
  // The red missile is derived from the blue one, so it must be made before mis is moved into the
  // list below.
  daxo::Image mis2 = MakeRedMissile(mis);
  std::vector<Named> all;
  all.push_back({"background", MakeBackground()});
  all.push_back({"icon", MakeIcon(), true});
  all.push_back({"DAXO_A", MakeWalkStrip()});
  all.push_back({"DAXO_L", MakeFighterSheet()});
  all.push_back({"TIT", std::move(title.image)});
  all.push_back({"TIT_M", std::move(title.mask)});
  all.push_back({"WIN1", MakeWinBanner(1)});
  all.push_back({"WIN2", MakeWinBanner(2)});
  all.push_back({"DRAW", MakeDrawBanner()});
  all.push_back({"SIKA", MakePinchCaption()});
  all.push_back({"MIS", std::move(mis)});
  all.push_back({"MIS2", std::move(mis2)});
  all.push_back({"baku", MakeExplosion()});
  all.push_back({"LIFE", MakeLifeColours()});
  return all;
}

}  // namespace art
