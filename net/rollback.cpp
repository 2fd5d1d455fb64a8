/*
 * Each pass runs at once on this side's keys and, for the other fighter, its real keys if known or
 * else an empty guess, and used_ records what each pass ran with. Remote files arriving keys in a
 * ring, moves remote_known_ over an unbroken run and marks the earliest run pass whose guess was
 * wrong. Settle then rewrites used_ and has the history run those passes again. The expected order
 * is Advance, the game's pass, Ran, then Settle before the next Advance.
 */
#include "net/rollback.h"

#include <algorithm>
#include <stdexcept>

namespace daxo::net {

Rollback::Rollback(int player, int delay, StateHistory& history, int window)
    : player_(player),
      delay_(delay),
      window_(window),
      history_(history),
      local_known_(1 + delay),
      remote_known_(1 + delay) {
  // The passes before the first keys can act have none, on both sides.
  for (int p = 2; p <= 1 + delay; ++p) local_[At(p)] = remote_[At(p)] = used_[At(p)] = Entry{p, {}};
}

// With pass_ = 10, remote_known_ = 7 and again_from_ = 6, this gives 5.
int Rollback::confirmed() const { return std::min({pass_, remote_known_, again_from_ - 1}); }

PassInputs Rollback::Advance(PassInput local) {
  if (!CanAdvance()) throw std::logic_error("the next pass would run beyond the window");
  // The keys of this wait act `delay` passes later: with pass_ = 5 and delay 2 they are for pass
  // 8.
  local_known_ = pass_ + 1 + delay_;
  local_[At(local_known_)] = Entry{local_known_, local};
  const int next = pass_ + 1;
  Entry used{next, {}};  // the guess: no events, the keys stay as they were
  if (next <= remote_known_) used.input = remote_[At(next)].input;
  used_[At(next)] = used;
  return InputsOf(next);
}

bool Rollback::Remote(int pass, PassInput input) {
  if ((input.bits & ~PassInput::kValid) != 0) return false;
  // Keeping passes within half the ring of remote_known_ stops two passes from sharing a slot;
  // pass 1 needs no keys.
  if (pass < 2 || pass > remote_known_ + kRing / 2 || pass <= remote_known_ - kRing / 2) return false;
  Entry& e = remote_[At(pass)];
  if (e.pass == pass) return e.input == input;  // again: a repeat must agree
  // The slot now holds another pass, so keys this old cannot be checked.
  if (pass <= remote_known_) return false;  // known once and since forgotten: stale
  e = Entry{pass, input};
  // Only an unbroken run counts as known: if 8 is missing, 9 waits, and once 8 arrives the loop
  // takes both.
  while (remote_[At(remote_known_ + 1)].pass == remote_known_ + 1) {
    const int p = ++remote_known_;
    if (p <= pass_ && used_[At(p)].input != remote_[At(p)].input) again_from_ = std::min(again_from_, p);
  }
  return true;
}

void Rollback::Settle() {
  if (again_from_ > pass_) {
    again_from_ = INT_MAX;
    return;
  }
  const int from = again_from_;
  again_from_ = INT_MAX;
  // Passes beyond remote_known_ keep the empty guess.
  for (int p = from; p <= pass_; ++p) used_[At(p)] = Entry{p, p <= remote_known_ ? remote_[At(p)].input : PassInput{}};
  history_.RunAgain(from, pass_, [this](int p, WindowEvents& handlers) { Deliver(InputsOf(p), handlers); });
  ++rollbacks_;
  longest_ = std::max(longest_, pass_ - from + 1);
}

PassInput Rollback::LocalInput(int pass) const {
  const Entry& e = local_[At(pass)];
  return e.pass == pass ? e.input : PassInput{};
}

PassInputs Rollback::InputsOf(int pass) const {
  PassInputs in;
  in.of(player_) = LocalInput(pass);
  const Entry& e = used_[At(pass)];
  // 3 - player is the other fighter: 1 gives 2, 2 gives 1.
  in.of(3 - player_) = e.pass == pass ? e.input : PassInput{};
  return in;
}

}  // namespace daxo::net
