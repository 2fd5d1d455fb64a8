// A wait's key events, gathered into one fighter's input and handed to the game as
// that input's events, leave the game's key handlers exactly where the events
// themselves would have: the same KEY flags and the same MODE.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/input.h"

namespace daxo::net {
namespace {

// Each key set by action (jump, straight, up, down), as the README's table has them.
constexpr const char* kSets[2] = {"QSAZ", "OJKM"};

struct Start {
  Mode mode;
  int16_t waitms;
};

// Two games alike: one takes the raw events, the other the input they make.
class Twins {
 public:
  // Both games to `start`, with the same keys held at random, and a fresh keyboard.
  void Reset(Start start, std::mt19937& random) {
    for (Game* g : {&raw_, &sent_}) {
      g->state = GameState{};
      g->state.MODE = start.mode;
      g->state.WAITMS = start.waitms;
    }
    std::bernoulli_distribution held(0.3);
    for (int p = 1; p <= 2; ++p)
      for (int a = 0; a < 4; ++a) raw_.state.KEY[p][a] = sent_.state.KEY[p][a] = held(random);
    keyboard_ = LocalKeys{};
    std::memset(held_, 0, sizeof held_);
    log_.clear();
  }

  // One event of this computer's keyboard, for fighter `fighter`. The raw game sees
  // it as that fighter's own key: the other set's key for the same action stands for
  // it, and a key let go while the other set still holds its twin lets go of nothing.
  void Event(int fighter, bool down, char key) {
    log_ += std::string(down ? " +" : " -") + (key == ' ' ? "Space" : std::string(1, key));
    if (down) {
      keyboard_.KeyDown(key, 0);
    } else {
      keyboard_.KeyUp(key, 0);
    }
    for (int set = 0; set < 2; ++set) {
      const char* at = std::strchr(kSets[set], key);
      if (!at) continue;
      const int action = static_cast<int>(at - kSets[set]);
      const int16_t own = kSets[fighter - 1][action];
      held_[set][action] = down;
      if (down) {
        raw_.events.KeyDown(own, 0);
      } else if (!held_[1 - set][action]) {
        raw_.events.KeyUp(own, 0);
      }
      return;
    }
    if (down) {
      raw_.events.KeyDown(key, 0);
    } else {
      raw_.events.KeyUp(key, 0);
    }
  }

  // The wait ends: its input goes to the other game.
  void EndWait(int fighter) {
    PassInputs inputs;
    inputs.of(fighter) = keyboard_.Take();
    Deliver(inputs, sent_.events);
    log_ += " |";
  }

  bool Same() const {
    return raw_.state.MODE == sent_.state.MODE &&
           std::memcmp(raw_.state.KEY, sent_.state.KEY, sizeof raw_.state.KEY) == 0;
  }
  std::string Report() const {
    std::string r =
        "events:" + log_ + "\n  MODE " + ModeText(raw_.state.MODE) + " / " + ModeText(sent_.state.MODE) + "\n  KEY ";
    for (const Game* g : {&raw_, &sent_}) {
      for (int p = 1; p <= 2; ++p)
        for (int a = 0; a < 4; ++a) r += g->state.KEY[p][a] ? '1' : '0';
      r += " / ";
    }
    return r + "(raw / sent)";
  }

 private:
  VirtualPlatform sys_;
  Game raw_{sys_, Pictures::BuiltIn()}, sent_{sys_, Pictures::BuiltIn()};
  LocalKeys keyboard_;
  bool held_[2][4] = {};
  std::string log_;
};

TEST(PassInput, StandsForAnyWaitOfKeyEvents) {
  const Start starts[] = {{Mode::kGame, 15}, {Mode::kTitle, 15}, {Mode::kTitle, 800}, {Mode::kDemo, 15}};
  // Both key sets, a plain key and a letter no fighter uses; a down of a key already
  // down is an automatic repeat.
  const std::string keys = "QSAZOJKM X";
  std::mt19937 random(20240611);
  Twins twins;
  for (const Start& start : starts) {
    for (int fighter = 1; fighter <= 2; ++fighter) {
      SCOPED_TRACE(std::string("MODE ") + ModeText(start.mode) + ", WAITMS " + std::to_string(start.waitms) +
                   ", fighter " + std::to_string(fighter));
      for (int trial = 0; trial < 400; ++trial) {
        twins.Reset(start, random);
        bool same = true;
        for (int wait = 0; wait < 3 && same; ++wait) {
          const int events = std::uniform_int_distribution<int>(0, 8)(random);
          for (int e = 0; e < events; ++e) {
            const char key = keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)];
            twins.Event(fighter, std::bernoulli_distribution(0.6)(random), key);
          }
          twins.EndWait(fighter);
          same = twins.Same();
        }
        if (!same) {
          ADD_FAILURE() << twins.Report();
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace daxo::net
