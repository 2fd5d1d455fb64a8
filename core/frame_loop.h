#pragma once
// Start-up, the endless frame loop with its frame wait, and shut-down.
#include <functional>

#include "core/game_state.h"
#include "core/window.h"
#include "platform/platform.h"
#include "stage/pictures.h"

namespace daxo {

// The window `Form1` and the globals it shares: everything the game owns.
struct Game {
  Game(Platform& platform, const Pictures& pictures);

  Platform& sys;
  const Pictures& pics;
  GameState state;  // the game state record
  Surface Pic;
  Form1Events events;  // routes the window's events to the handlers

  bool unloaded = false;  // Form_Unload has run
  // Called after every pass's branch, before its wait, with the mode that branch
  // ran (MODE may already name the next one); lets a recorder look on.
  std::function<void(const std::string& mode)> after_branch;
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
void RunBranch(Game& g, const std::string& mode);

}  // namespace daxo
