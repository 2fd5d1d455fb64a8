// Makes every picture of the game and the contact sheet that shows them.
//   daxo_make_pictures PICTURES_DIR CONTACT_SHEET.png
// The same run always writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "assets/generate/pictures.h"
#include "stage/png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: daxo_make_pictures PICTURES_DIR CONTACT_SHEET.png\n");
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1], sheet = argv[2];
    std::filesystem::create_directories(dir);
    const std::vector<art::Named> all = art::MakeAllPictures();
    for (const art::Named& n : all) daxo::WritePngFile((dir / (n.name + ".png")).string(), n.image, n.with_alpha);
    if (sheet.has_parent_path()) std::filesystem::create_directories(sheet.parent_path());
    daxo::WritePngFile(sheet.string(), art::MakeContactSheet(all), false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "daxo_make_pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
