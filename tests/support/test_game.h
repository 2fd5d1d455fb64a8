#pragma once
// A game on the virtual platform, for tests that set fields, run a step and look.
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"

namespace daxo::testing {

struct TestGame {
  explicit TestGame(VirtualPlatform::Options options = {}) : sys(std::move(options)), g(sys, Pictures::BuiltIn()) {
    sys.CreateMainWindow(g.pics.icon, g.Pic);
  }
  GameState& s() { return g.state; }

  VirtualPlatform sys;
  Game g;
};

}  // namespace daxo::testing
