#pragma once
// Start-up, the endless frame loop with its frame wait, and shut-down.
#include <functional>
#include <vector>

#include "core/game_state.h"
#include "core/window.h"
#include "platform/platform.h"
#include "stage/pictures.h"

namespace daxo {

struct Game;

// Paces the game from outside: the frame wait hands over to it after its look at the
// music. It returns once it has handed the next pass's keys to the handlers, true;
// or false when it lets go for good, the wait going on by the clock from its mark.
class Pacer {
 public:
  virtual bool Pace(Game& g) = 0;

 protected:
  ~Pacer() = default;
};

// The window `Form1` and the globals it shares: everything the game owns.
struct Game {
  Game(Platform& platform, const Pictures& pictures);

  Platform& sys;
  const Pictures& pics;
  GameState state;  // the game state record
  Surface Pic;
  Form1Events events;  // routes the window's events to the handlers

  bool unloaded = false;  // Form_Unload has run

  // Adds a watcher, told after every new pass's branch and before its wait, with the
  // mode that branch ran (MODE may already name the next one): the recorder, the
  // frame report, the page. Watchers are told in the order they were added.
  void AfterEachPass(std::function<void(Mode ran)> watcher) { watchers.push_back(std::move(watcher)); }
  std::vector<std::function<void(Mode ran)>> watchers;

  // Who decides when the next pass may begin, in place of the frame wait's clock:
  // online play, which waits for the other side's keys. None: the clock alone.
  Pacer* pacer = nullptr;
};

// Creates the window (raising its load event) and runs the program until it ends.
// Returns the process's exit status.
int RunForm1(Game& g);

void Form_Load(Game& g);
void LoopN(Game& g);
void WaitTick(Game& g, const int16_t& ms);
void Form_Unload(Game& g, int16_t& cancel);

// Unloads the window (running Form_Unload once) and ends the process.
[[noreturn]] void UnloadAndEnd(Game& g, int status);

// One pass's branch for the given mode; a mode that names no branch does nothing.
void RunBranch(Game& g, Mode mode);

// A pass's keys, handed to the game's handlers.
using PassKeys = std::function<void(WindowEvents& handlers)>;

// One pass, the only way one runs: the music check, the branch of the mode read once,
// then the watchers (unless `again`: a pass run once more, whose watchers have had
// it). `keys`, when given, stand for the frame wait before the pass, for those who
// drive the game without it: the wait's look at the music, then the keys. Returns the
// mode that ran.
Mode RunPass(Game& g, const PassKeys& keys = {}, bool again = false);

// Back to the title with no key held and the frame wait's mark now, as after start-up:
// what a game does when the match it was part of ends from outside.
void ReturnToTitle(Game& g);

}  // namespace daxo
