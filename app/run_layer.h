#pragma once
// The layer every run puts between the game and its platform, and the base of the
// recording session and of online play. It brings the inputs besides the keyboard: a
// key script played in place of the keyboard, a pass to stop at, and the computer
// opponent. `daxo --play`, `--cpu`, the browser
// page's `?play=`, `pause-at=` and `cpu=`, and the replay runner's `--cpu` all run
// through here. While a script plays, the player's own keys act only to leave
// (Escape, or closing the window). The keys of a fighter the computer plays reach the
// game only from the computer.
// Free of streams, so the browser build stays small.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "opponent/computer.h"
#include "platform/platform_relay.h"
#include "record/script.h"
#include "record/script_player.h"

namespace daxo {
struct Game;
}

namespace daxo::app {

// Reads a recording, a key script, from the file at `path`; `name` is what messages
// call it. nullopt, with `error` saying why, when it cannot be read or is no script.
std::optional<Script> ReadRecording(const std::string& path, const std::string& name, std::string& error);

struct RunInputs {
  std::optional<Script> script;  // none: the keyboard plays
  bool exit_at_end = false;  // the program ends once the script's last event has acted
  int pause_at = 0;  // after this pass the frame stays until Escape; 0: never
  opponent::ComputerOptions computer;  // the fighters the computer plays
};

// A run's layer: the platform's events, a script's and the computer's reach the game
// through it, and it looks on after each pass.
class RunLayer : public PlatformRelay {
 public:
  RunLayer(Platform& system, RunInputs options);

  // Looks on after every pass of `game`, after whatever already does. A layer that
  // writes each pass adds its own watcher first, so that the pass is written before
  // the run ends at a script's end or pauses.
  virtual void Attach(Game& game);
  // What the game is built on: this layer, or one the layer puts above itself.
  virtual Platform& GameSide() { return *this; }
  // Lines for the --stats report beyond the frames, each starting "daxo: ".
  virtual std::string Figures() const { return ""; }
  int passes() const { return pass_; }  // counted after the watchers added before this layer's
  // True when the run stops after pass `pass` and waits for Escape.
  bool PausesAfter(int pass) const { return pass == options_.pause_at; }
  // The Escape or close request that ended the run, if one did.
  const std::optional<WindowEvent>& ending() const { return ending_; }

  void ProcessMessages(WindowEvents& events) override;
  // The computer plays these fighters from the next time the title shows.
  void SetComputer(const opponent::ComputerOptions& computer);
  // Counts the changes of opponent so far.
  int pairing() const { return pairing_; }
  // The computer that plays now; none when people play both fighters.
  const opponent::Computer* computer() const { return computer_ ? &*computer_ : nullptr; }
  // Told who plays whom and, from a match's end until the next match starts, who won
  // (who_plays.h), after each pass that changes either. Nothing is told while two
  // people play and always have.
  using ComputerNews = std::function<void(const std::string& who, const std::string& won)>;
  void TellComputerNews(ComputerNews tell) { tell_news_ = std::move(tell); }
  // After the run, with its exit status: what the layer still has to write.
  virtual void Finish(int /*status*/) {}

 protected:
  // Each event on its way to the game, before it arrives.
  virtual void Seen(const WindowEvent&) {}
  // An event that reaches the game: seen, and kept if it ends the run.
  void Note(const WindowEvent& e);

 private:
  class Gate;
  class ScriptGate;
  bool Blocked(const WindowEvent& e) const;
  void Pass(Game& game);
  void News(const GameState& state);
  void WaitForEscape();

  RunInputs options_;
  std::optional<ScriptPlayer> player_;
  int pass_ = 0;  // passes run so far
  std::optional<WindowEvent> ending_;
  std::vector<WindowEvent> held_over_;  // what ended a pause, for the game's next messages
  const Game* game_ = nullptr;
  std::optional<opponent::Computer> computer_;
  std::optional<opponent::ComputerOptions> next_computer_;
  opponent::ComputerOptions playing_;  // the sides the computer plays now
  int winner_ = 0;  // the WINNER of the match that ended last, until the next starts; 0: none
  int pairing_ = 0;
  ComputerNews tell_news_;
  std::string told_who_, told_won_;
  std::vector<WindowEvent> computer_keys_;  // the computer's, for the next messages
};

}  // namespace daxo::app
