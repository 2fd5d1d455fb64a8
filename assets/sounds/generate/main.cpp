// Writes the game's sound files into a folder:
//   daxo_make_sounds OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "sound_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: daxo_make_sounds OUTPUT_FOLDER\n");
    return 2;
  }
  for (const daxo::sounds::SoundFile& f : daxo::sounds::MakeAllSounds()) {
    // Files go straight into the given folder, which this program does not create.
    const std::string path = std::string(argv[1]) + "/" + f.name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    // A stream that failed to open also fails here, so a missing folder is reported too. The first
    // failure stops the run with status 1.
    if (!out.flush()) {
      std::fprintf(stderr, "daxo_make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
