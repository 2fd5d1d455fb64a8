#pragma once
// Online play's pace, the same for the desktop, the page, the tests and the fuzz
// target. Between two passes it reads the link, trades keys with the other side, has
// the history run again what their keys corrected, and says when the next pass may
// begin and with which keys; the game runs each pass when asked. Free of sockets and
// clocks: the caller brings the time and this side's keys, and runs the passes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/input.h"
#include "net/online.h"
#include "net/state_history.h"
#include "platform/datagram.h"

namespace daxo::net {

class OnlineDriver {
 public:
  // What comes before the next pass.
  struct Next {
    enum class Kind {
      kRun,  // the next pass may begin, with `inputs`
      kHold,  // not yet: look again within `due_in_ms` (0: whenever the caller likes)
      kOver,  // the match cannot go on: see online() for why, or failure()
    };
    Kind kind = Kind::kHold;
    PassInputs inputs;
    uint32_t due_in_ms = 0;
  };

  // `history` is the layer the game is built on. Before the game's first pass, which
  // needs no keys and runs before the other side is there.
  OnlineDriver(StateHistory& history, DatagramLink& link, Online::Setup setup);

  // A pass has run, the first one too: it is kept, and the other side learns of it.
  // Call it before the wait after the pass makes its look at the music: what the wait
  // asks of the devices belongs to the next pass, as when that pass is run again.
  void Ran(uint32_t now);
  // One look between passes, at `now`. `wait_ms` is the pass's own frame wait
  // (WAITMS); `keys` gathers this side's keys, taken when a pass begins, and thrown
  // away while they are nobody's (before the match).
  Next Look(uint32_t now, int wait_ms, LocalKeys& keys);
  // This side leaves: the other is told.
  void Leave();

  int passes() const { return passes_; }
  // The match, once the link is ready; null before.
  const Online* online() const { return online_ ? &*online_ : nullptr; }
  Online* online() { return online_ ? &*online_ : nullptr; }
  // Why the link can never carry the match; empty while it may.
  std::string failure() const { return link_.Failure(); }
  bool link_ready() const { return link_.Ready(); }
  // The match's lines for the player since the last call (see Online::TakeNews).
  std::vector<std::string> TakeNews() { return online_ ? online_->TakeNews() : std::vector<std::string>{}; }

  // Called for every pass, in order, once both sides' real keys have acted in it.
  std::function<void(int pass)> confirmed;

 private:
  StateHistory& history_;
  DatagramLink& link_;
  Online::Setup setup_;
  std::optional<Online> online_;
  int passes_ = 0;
  std::optional<uint32_t> began_at_;  // when the last pass began; none yet
  uint32_t extra_ = 0;  // this wait's slowing down
  bool new_wait_ = true;
};

}  // namespace daxo::net
