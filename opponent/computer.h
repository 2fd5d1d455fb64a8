#pragma once
// The computer opponent: for each fighter it plays, it reads the game's state as it
// was a reaction time ago, decides that fighter's keys after every pass, and hands
// the presses and releases on as key events for the wait that follows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "opponent/model.h"
#include "opponent/planner.h"
#include "platform/platform.h"

namespace daxo::opponent {

enum class Level { kEasy, kNormal, kHard, kExpert, kAdaptive };
// Every level, weakest first; adaptive last, as it moves among the others.
constexpr Level kLevels[] = {Level::kEasy, Level::kNormal, Level::kHard, Level::kExpert, Level::kAdaptive};

const Judgement& JudgementOf(Level level);
// How adaptive plays at `skill`: easy at 0, normal at 0.5, hard at 1.
Judgement JudgementAt(double skill);
// The slowest reaction of any level, in passes.
inline constexpr int kMostReaction = 24;
std::string_view NameOf(Level level);
// The level named "easy", "normal", "hard", "expert" or "adaptive"; none for anything else.
std::optional<Level> ReadLevel(std::string_view name);

// Which fighters the computer plays, how well, and its random source's seed.
struct ComputerOptions {
  std::optional<Level> side[2];  // player 1, player 2; none: a person plays it
  uint64_t seed = 1;
  bool any() const { return side[0] || side[1]; }
};

// Reads "SIDE[:LEVEL],...", as `--cpu` takes it; a side that names no level plays at
// `level`. False, with `error` saying why, for a mistake; `out`'s sides are then as
// before.
bool ParseSides(std::string_view text, ComputerOptions& out, std::string& error, Level level = Level::kNormal);
// Reads a seed: a whole number from 0 to 2^64 - 1.
bool ParseSeed(std::string_view text, uint64_t& out, std::string& error);
// "2:hard" or "1:easy,2:normal", as `--cpu` takes it; empty when no side is played.
std::string DescribeSides(const ComputerOptions& options);

// One fighter the computer plays.
class ComputerPlayer {
 public:
  ComputerPlayer(int p, Level level, uint64_t seed);

  int player() const { return p_; }
  // Adaptive's skill for the next match (easy 0, normal 0.5, hard 1); none for a fixed level.
  std::optional<double> skill() const { return adaptive_ ? std::optional<double>(skill_) : std::nullopt; }
  // After each pass, with the game's state as the pass left it: adds to `events` the
  // key events that make its fighter's keys what it decided.
  void AfterPass(const GameState& now, std::vector<WindowEvent>& events);

 private:
  Keys Plan(const GameState& seen, int seen_pass, int pass);
  void Watch(const GameState& seen);

  void MatchOver(int WINNER);

  int p_;
  bool adaptive_;
  double skill_ = 0.5;  // adaptive's: starts at normal
  Judgement judgement_;
  Chance chance_;
  int pass_ = 0;
  std::vector<GameState> seen_;  // the last reaction + 1 passes' states, by pass
  std::vector<Keys> acted_;  // the keys it held in those passes, by pass
  Keys held_;
  int firing_ = 0, resting_ = 0;  // passes it has held a fire key, or none
  Reading opponent_;  // what it has made out of the opponent's play
  std::optional<GameState> watched_;
  std::optional<int> start_;  // the pass that set the match up; none outside a match
};

// Every fighter the computer plays.
class Computer {
 public:
  explicit Computer(const ComputerOptions& options);

  // See ComputerPlayer::AfterPass.
  void AfterPass(const GameState& now, std::vector<WindowEvent>& events);
  // True when an event from elsewhere (a person's keys or pads, a script) must not
  // reach the game: it is a key of a fighter the computer plays. On the title a key
  // only starts the match, so every key does that as it always has.
  bool Blocks(const WindowEvent& e, const GameState& now) const;
  // Adaptive's skill for player `p`'s next match; none when `p` is not adaptive.
  std::optional<double> Skill(int p) const;

 private:
  std::vector<ComputerPlayer> players_;
};

}  // namespace daxo::opponent
