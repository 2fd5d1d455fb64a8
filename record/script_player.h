#pragma once
// A key script played into the game's key handlers, standing in for the keyboard:
// each event in the first message batch of the wait after its pass, as the replay
// runner delivers it. `daxo --play` and the browser page's playing both use it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"
#include "record/script.h"

namespace daxo {

// Escape pressed, or the window asked to close: what ends a run.
bool EndsTheRun(const WindowEvent& e);

class ScriptPlayer {
 public:
  // With `exit_at_end` the script's own Escape or close ends the run, as in the
  // replay runner; without it the watcher, not the recording, decides when to leave.
  ScriptPlayer(Script script, bool exit_at_end) : script_(std::move(script)), exit_at_end_(exit_at_end) {}

  // Delivers the events due after `passes` passes; `seen` (may be empty) is shown
  // each one before the game gets it. Past the script's end the keys it left held
  // are let go, once its last events have acted.
  void Deliver(int passes, WindowEvents& events, const std::function<void(const WindowEvent&)>& seen = {});

  const Script& script() const { return script_; }
  bool exit_at_end() const { return exit_at_end_; }

 private:
  Script script_;
  bool exit_at_end_;
  size_t next_ = 0;
  int release_after_ = 0;  // the pass after which the keys left held are let go; 0: not yet
  std::vector<int16_t> held_;
};

}  // namespace daxo
