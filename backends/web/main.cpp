// DAXO in the browser: the page loads this, and the game runs until Escape.
#include <cstdio>
#include <exception>

#include "backends/web/web_platform.h"
#include "core/frame_loop.h"

int main() {
  int status = 1;
  try {
    daxo::WebPlatform sys;
    daxo::Game game(sys, daxo::Pictures::BuiltIn());
    status = daxo::RunForm1(game);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "daxo: %s\n", e.what());
  }
  daxo::TellPageGameEnded(status);
  return status;
}
