/*
 * Plays a script's recorded window events into the game on the passes they were recorded after,
 * and tracks which keys are down so they can be let go when the script runs out. Deliver is called
 * once per pass. next_ walks the script in order, so an event with a smaller pass that sits behind
 * a larger one waits for it.
 */
#include "record/script_player.h"

#include <algorithm>

#include "core/keyboard.h"

namespace daxo {

bool EndsTheRun(const WindowEvent& e) {
  return e.kind == WindowEvent::Kind::kClose || (e.kind == WindowEvent::Kind::kKeyDown && e.key == kEscape);
}

void ScriptPlayer::Deliver(int passes, WindowEvents& events, const std::function<void(const WindowEvent&)>& seen) {
  const std::vector<ScriptEvent>& script = script_.events;
  while (next_ < script.size() && script[next_].pass <= passes) {
    const WindowEvent e = script[next_++].event;
    // Without exit_at_end, a recorded Escape or close is dropped along with everything after it,
    // and the script counts as finished.
    if (EndsTheRun(e) && !exit_at_end_) {
      next_ = script.size();
      break;
    }
    if (e.kind == WindowEvent::Kind::kKeyDown && std::find(held_.begin(), held_.end(), e.key) == held_.end())
      held_.push_back(e.key);
    if (e.kind == WindowEvent::Kind::kKeyUp) held_.erase(std::remove(held_.begin(), held_.end(), e.key), held_.end());
    if (seen) seen(e);
    daxo::Deliver(e, events);
  }
  // Nothing is released while events remain, or at all with exit_at_end.
  if (next_ < script.size() || exit_at_end_) return;
  // The pass on which the script runs out is noted, and keys go up only on a later pass. For
  // example, if the script ends at pass 40, the release comes at the first call with passes 41 or
  // more. Clearing held_ afterwards makes it happen once.
  if (release_after_ == 0) release_after_ = passes;
  if (passes > release_after_) {
    for (const int16_t key : held_) daxo::Deliver({WindowEvent::Kind::kKeyUp, key}, events);
    held_.clear();
  }
}

}  // namespace daxo
