#pragma once
// Players to measure the computer against: a reactive player that sees, aims and
// dodges with a person's reaction time and a person's eye, and the tricks a newcomer
// finds within a minute. daxo-strength and the tests play them through the keys, as
// a person would.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "opponent/model.h"
#include "opponent/planner.h"

namespace daxo::opponent {

// A person who plays by what they see: it jumps when a missile looks set to hit it,
// and fires at the opponent with the kind of missile its height calls for.
class ReactivePlayer {
 public:
  // `reaction`: the middle of the passes between what happens and what it does; each
  // decision draws its own from reaction - 3 to reaction + 3.
  ReactivePlayer(int p, uint64_t seed, int reaction = 15);

  // After each pass, with the state it left: the keys for the next pass.
  Keys Next(const GameState& now);

 private:
  static constexpr int kSpread = 3;
  static constexpr double kEye = 20;  // px: the spread of its misjudged heights

  int p_;
  int reaction_;
  Chance chance_;
  int pass_ = 0;  // match passes so far
  std::vector<GameState> seen_;  // the last passes' states, by pass
  int hold_ = 0, rest_ = 0;  // passes left to hold the fire key, and then to let go
  Kind kind_ = Kind::kStraight;
};

// The tricks: a few keys held, or tapped 4 passes down and 4 up, from the match's start.
enum class Trick { kStraight, kStraightJump, kAllJump, kDownTapJump, kUpTapJump, kNothing };
inline constexpr Trick kTricks[] = {Trick::kStraight,    Trick::kStraightJump, Trick::kAllJump,
                                    Trick::kDownTapJump, Trick::kUpTapJump,    Trick::kNothing};
std::string_view NameOf(Trick trick);
// The keys of a trick in the `pass`th pass of a match (from 1).
Keys TrickKeys(Trick trick, int pass);

}  // namespace daxo::opponent
