#include "core/frame_loop.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "core/display_mode.h"
#include "core/match.h"
#include "core/sound.h"
#include "core/title.h"

namespace daxo {

Game::Game(Platform& platform, const Pictures& pictures)
    : sys(platform), pics(pictures), Pic(pictures.background), events(*this) {}

namespace {

// Unloading the window runs Form_Unload; it happens at most once, however the
// program ends.
void UnloadOnce(Game& g) {
  if (g.unloaded) return;
  g.unloaded = true;
  int16_t cancel = 0;
  Form_Unload(g, cancel);
  g.sys.UnloadWindow();
}

}  // namespace

int RunForm1(Game& g) {
  g.sys.CreateMainWindow(g.pics.icon, g.Pic);
  try {
    Form_Load(g);
  } catch (const ProcessExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    // The music, the display and the cursor are the player's: hand them back
    // before reporting, however the loop was left.
    try {
      UnloadOnce(g);
    } catch (...) {
    }
    g.sys.ReportError(std::string("run-time error: ") + e.what());
    return 1;
  }
  return 0;  // not reached: the loop only ends by ending the process
}

void Form_Load(Game& g) {
  if (g.sys.AnotherInstanceRunning()) UnloadAndEnd(g, 0);
  SetGameDisplay(g);
  g.sys.ShowWindow();
  PlayWav(g, "\\CLICK.WAV");
  g.state.MODE = Mode::kTitleIn;
  LoopN(g);
}

void RunBranch(Game& g, Mode mode) {
  if (mode == Mode::kDemo) {
    DemoBranch(g);
  } else if (mode == Mode::kTitle) {
    TitleBranch(g);
  } else if (mode == Mode::kTitleIn) {
    TitleInBranch(g);
  } else if (mode == Mode::kGameIn) {
    GameInBranch(g);
  } else if (mode == Mode::kGame) {
    MatchFrame(g);
  }
}

Mode RunPass(Game& g, const PassKeys& keys, bool again) {
  if (keys) {
    BgmCtl(g, 2);
    keys(g.events);
  }
  BgmCtl(g, 2);
  const Mode mode = g.state.MODE;  // read once: a change acts from the next pass
  RunBranch(g, mode);
  if (!again)
    for (const auto& watcher : g.watchers) watcher(mode);
  return mode;
}

void LoopN(Game& g) {
  for (;;) {
    RunPass(g);
    WaitTick(g, g.state.WAITMS);
  }
}

void WaitTick(Game& g, const int16_t& ms) {
  BgmCtl(g, 2);
  if (g.pacer && g.pacer->Pace(g)) return;
  GameState& s = g.state;
  for (;;) {
    g.sys.ProcessMessages(g.events);
    // Elapsed time as an unsigned difference, so the wait survives the clock's wrap.
    const uint32_t elapsed = g.sys.Milliseconds() - static_cast<uint32_t>(s.LASTTIME);
    if (static_cast<int64_t>(elapsed) > ms) break;  // ms is read again on every test
    // Sleep until the next event or the mark instead of spinning.
    g.sys.WaitMessage(static_cast<uint32_t>(ms - static_cast<int64_t>(elapsed)) + 1);
  }
  s.LASTTIME = static_cast<int32_t>(g.sys.Milliseconds());
}

void ReturnToTitle(Game& g) {
  GameState& s = g.state;
  s.MODE = Mode::kTitleIn;
  for (auto& row : s.KEY) std::fill(std::begin(row), std::end(row), false);
  s.LASTTIME = static_cast<int32_t>(g.sys.Milliseconds());
}

void Form_Unload(Game& g, int16_t& cancel) {
  (void)cancel;  // never set: the unload always goes ahead
  BgmCtl(g, 1);
  RestoreDisplay(g);
}

void UnloadAndEnd(Game& g, int status) {
  UnloadOnce(g);
  g.sys.EndProcess(status);
  throw ProcessExit{status};  // a backend that came back still ends the program here
}

}  // namespace daxo
