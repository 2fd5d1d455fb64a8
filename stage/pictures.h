#pragma once
// The game's built-in pictures: the stage background, the twelve named pictures
// and the window icon, decoded once from data built into the program.
#include <array>
#include <string_view>

#include "stage/image.h"

namespace daxo {

struct Pictures {
  Image background;  // the stage of `Pic`
  Image icon;  // the window icon, 32 x 32, with transparency in the top byte
  Image DAXO_A, DAXO_L, TIT, TIT_M, WIN1, WIN2, DRAW, SIKA, MIS, MIS2, baku, LIFE;

  // Decoded on first use and kept for the life of the process.
  static const Pictures& BuiltIn();

  struct Entry {
    std::string_view name;  // file name without ".png"
    Image Pictures::*image;
  };
  // Every picture by its name: "background", "icon" and the twelve holder names.
  static const std::array<Entry, 14>& Table();
};

}  // namespace daxo
