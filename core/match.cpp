#include "core/match.h"

#include "core/frame_loop.h"

namespace daxo {

void MatchFrame(Game& g) { g.Pic.ResetBackground(); }

}  // namespace daxo
