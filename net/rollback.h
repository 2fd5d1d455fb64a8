#pragma once
// Rollback: each side runs the match at once on its own keys and a guess of the
// other's (no events: their keys stay as they were). When the other side's real keys
// for a past pass arrive and differ from the guess, the game goes back to that pass
// and runs forward again, before anyone sees the difference. Free of sockets and
// clocks: the caller says when a wait ends and what arrived.
#include <array>
#include <climits>
#include <cstdint>

#include "net/input.h"
#include "net/state_history.h"

namespace daxo::net {

class Rollback {
 public:
  // At most this many passes are run on a guess; then the side ahead waits.
  static constexpr int kWindow = 8;
  static_assert(kWindow + 2 <= StateHistory::kDepth, "a rollback goes back at most kWindow passes");
  // How far ahead of what is known an input may be kept.
  static constexpr int kRing = 128;

  // `player` is the fighter this side plays (1 or 2). `delay` passes separate a wait's
  // keys from the pass they act in. The game's first pass has run (it needs no keys),
  // and `history` keeps its state.
  Rollback(int player, int delay, StateHistory& history, int window = kWindow);

  int player() const { return player_; }
  int delay() const { return delay_; }
  int pass() const { return pass_; }  // the last pass run
  // Every pass up to here ran with both sides' real keys and will not run again.
  int confirmed() const;
  int remote_known() const { return remote_known_; }  // the other side's keys, up to here
  int local_known() const { return local_known_; }  // this side's keys, up to here

  // Whether the next pass may run: its guess stays within the window.
  bool CanAdvance() const { return pass_ + 1 - remote_known_ <= window_; }
  // The wait before the next pass ends with this side's keys from it (for the pass
  // `delay` later). Returns both fighters' keys for the next pass, to hand to the
  // game. Only when CanAdvance().
  PassInputs Advance(PassInput local);
  // The pass Advance began has run, and `history` has kept it.
  void Ran() { ++pass_; }

  // The other side's keys for `pass`. False, changing nothing, when they contradict
  // keys already known for that pass or lie beyond any reach.
  bool Remote(int pass, PassInput input);
  // Runs again from the first pass whose guess was wrong, up to the present. Call
  // before the next Advance, and before reading confirmed passes.
  void Settle();

  PassInput LocalInput(int pass) const;  // only for passes up to local_known()
  // The keys `pass` ran with (for a confirmed pass, both real).
  PassInputs InputsOf(int pass) const;

  int rollbacks() const { return rollbacks_; }
  int longest_rollback() const { return longest_; }  // in passes

 private:
  struct Entry {
    int pass = INT_MIN;
    PassInput input;
  };
  static size_t At(int pass) { return static_cast<size_t>(pass) % kRing; }

  int player_, delay_, window_;
  StateHistory& history_;
  int pass_ = 1;
  int local_known_, remote_known_;
  std::array<Entry, kRing> local_{}, remote_{}, used_{};  // used_: the other side's keys each pass ran with
  int again_from_ = INT_MAX;  // the first pass whose guess proved wrong
  int rollbacks_ = 0, longest_ = 0;
};

}  // namespace daxo::net
