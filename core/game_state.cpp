/*
 * Gives each game mode the printable name that traces and reports write.
 */
#include "core/game_state.h"

namespace daxo {

const char* ModeText(Mode mode) {
  switch (mode) {
    case Mode::kTitleIn: return "TITLEIN";
    case Mode::kTitle: return "TITLE";
    case Mode::kGameIn: return "GAMEIN";
    case Mode::kGame: return "GAME";
    case Mode::kDemo: return "DEMO";
    case Mode::kNone: break;
  }
  // Reached for kNone and for any value outside the enum.
  return "";
}

}  // namespace daxo
