// DAXO: two fighters, one keyboard.
#include <cstdio>
#include <exception>

#include "backends/sdl/sdl_platform.h"
#include "core/frame_loop.h"

int main(int, char**) {
  try {
    daxo::SdlPlatform sys;
    daxo::Game game(sys, daxo::Pictures::BuiltIn());
    return daxo::RunForm1(game);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "daxo: %s\n", e.what());
    // Any exception from creating the platform or game, or from the run, becomes one line and
    // status 1.
    return 1;
  }
}
