#pragma once
// The parts the Linux and Windows programs share: daxo's command line, the settings
// file that remembers full screen or a window, and the recording, trace and playing
// of key scripts; online play through `network`.
#include "app/network.h"
#include "app/run_game.h"

namespace daxo::app {

Program DesktopProgram(Console console, Network network = {});

}  // namespace daxo::app
