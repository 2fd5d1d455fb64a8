#pragma once
// How the computer chooses its keys for the next pass: it predicts both fighters'
// heights and every missile with the game's own rules, and weighs a handful of plans
// for its jump key by the damage each lets it deal and the damage each lets in.
#include <cstdint>
#include <random>

#include "core/game_state.h"
#include "opponent/model.h"

namespace daxo::opponent {

// How a level plays.
struct Judgement {
  int reaction;  // passes between a change on the screen and the keys that answer it
  double aim_noise;  // the chance that a shot is of a kind chosen at random
  double misjudge;  // the chance that it misreads the opponent's height by 25 or 50
  double dodge;  // how much it minds the damage it may take, 0 to 1
  double reading;  // the chance, each pass, that it plays by the opponent's habits it has read
  double patience;  // passes of a match before it stops waiting for a safe chance
  int burst;  // the most passes in a row it holds a fire key
  int rest;  // the fewest passes it lets go between
};

// The computer's own random source. Its numbers are the same on every platform, so
// a seed plays the same match everywhere.
class Chance {
 public:
  explicit Chance(uint64_t seed) : gen_(seed) {}
  double Next() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }  // [0, 1)
  int Below(int n) { return static_cast<int>(Next() * n); }

 private:
  std::mt19937_64 gen_;
};

enum class Kind { kStraight, kUp, kDown };

// The damage and the frame of the hit, if any, of a missile that player `p` launches
// in frame 1 from height `Ys` at an opponent with HP `hp` whose heights after the
// motion of frames 1, 2, ... are `Yo[1]`, `Yo[2]`, ... (`frames` of them).
struct Shot {
  int damage = 0;
  int frame = 0;  // 0: no hit within the frames given
};
Shot PredictShot(int p, Kind kind, int Ys, int16_t hp, const int16_t* Yo, int frames);

// What the computer has made out of the opponent's play so far. Passes are counted
// from the match's first, as the computer saw them.
struct Reading {
  bool hovers = false;  // it keeps its jump key held: it jumps again in mid-air
  double leaps = 0.02;  // how often it starts a jump: a share of the passes, lately
  double fires = 0.5;  // how often it launches: a share of the passes, lately
  double free_fires = 0.5;  // how often it launches when it has a missile free: 1 for a fire key held down
  double kinds[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};  // the shares of its launches by kind, lately
  int starts[4] = {};  // the passes of its last jump starts, oldest first
  int start_count = 0;
  int quiet = 0;  // passes since either fighter was last hit
  int passes = 0;  // the match's passes so far
  int now = 0;  // the pass that the state handed to Decide stands for
  // Its heights, as guessed, at the start of each pass not yet seen (oldest first):
  // where missiles it may have launched since would have come from.
  int16_t unseen[32] = {};
  int unseen_count = 0;

  // It holds a fire key down: it launches whenever a missile is free.
  bool HoldsFire() const { return free_fires > 0.85; }
  // The kind it launches most.
  Kind Favourite() const;
  // The passes between its jumps when they keep a steady beat; 0 when they do not.
  int Beat() const;
  // Notes a jump that started in pass `pass`.
  void Started(int pass);
};

// The opponent's keys in pass `pass` as its habits suggest.
Keys Expect(const Reading& r, int pass);

// Chooses player `p`'s keys for the next pass from `s`, the match as the computer
// believes it is now. `reads`: it plays by the opponent's habits this pass.
Keys Decide(const GameState& s, int p, const Reading& opponent, bool reads, const Judgement& j, Chance& chance);

}  // namespace daxo::opponent
