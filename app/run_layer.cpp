#include "app/run_layer.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "app/who_plays.h"
#include "core/frame_loop.h"
#include "core/keyboard.h"
#include "stage/whole_file.h"

namespace daxo::app {
namespace {

// How often a paused run looks for Escape.
constexpr uint32_t kPauseLookMs = 100;

// Keeps, of the events of a pause, only what ends it.
class PauseCatcher : public WindowEvents {
 public:
  explicit PauseCatcher(std::vector<WindowEvent>& caught) : caught_(caught) {}
  void KeyDown(int16_t key_code, int16_t) override {
    if (key_code == kEscape) caught_.push_back({WindowEvent::Kind::kKeyDown, key_code});
  }
  void KeyUp(int16_t, int16_t) override {}
  void CloseRequested() override { caught_.push_back({WindowEvent::Kind::kClose, 0}); }

 private:
  std::vector<WindowEvent>& caught_;
};

}  // namespace

std::optional<Script> ReadRecording(const std::string& path, const std::string& name, std::string& error) {
  errno = 0;
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) {
    error = name + ": cannot open the recording (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  return ReadScript(*text, name, error);
}

// The window's events on their way to the game: noted, and while a script plays,
// only Escape and a close request let through.
class RunLayer::Gate : public WindowEvents {
 public:
  Gate(RunLayer& layer, WindowEvents& game) : p_(layer), game_(game) {}
  void KeyDown(int16_t key_code, int16_t shift) override {
    if (p_.player_ && key_code != kEscape) return;
    if (p_.Blocked({WindowEvent::Kind::kKeyDown, key_code})) return;
    p_.Note({WindowEvent::Kind::kKeyDown, key_code});
    game_.KeyDown(key_code, shift);
  }
  void KeyUp(int16_t key_code, int16_t shift) override {
    if (p_.player_) return;
    if (p_.Blocked({WindowEvent::Kind::kKeyUp, key_code})) return;
    p_.Note({WindowEvent::Kind::kKeyUp, key_code});
    game_.KeyUp(key_code, shift);
  }
  void CloseRequested() override {
    p_.Note({WindowEvent::Kind::kClose, 0});
    game_.CloseRequested();
  }

 private:
  RunLayer& p_;
  WindowEvents& game_;
};

// A script's events on their way to the game, less the keys of the computer's fighters.
class RunLayer::ScriptGate : public WindowEvents {
 public:
  ScriptGate(RunLayer& layer, WindowEvents& game) : p_(layer), game_(game) {}
  void KeyDown(int16_t key_code, int16_t shift) override {
    if (!p_.Blocked({WindowEvent::Kind::kKeyDown, key_code})) game_.KeyDown(key_code, shift);
  }
  void KeyUp(int16_t key_code, int16_t shift) override {
    if (!p_.Blocked({WindowEvent::Kind::kKeyUp, key_code})) game_.KeyUp(key_code, shift);
  }
  void CloseRequested() override { game_.CloseRequested(); }

 private:
  RunLayer& p_;
  WindowEvents& game_;
};

RunLayer::RunLayer(Platform& system, RunInputs options) : PlatformRelay(system), options_(std::move(options)) {
  if (options_.script) player_.emplace(std::move(*options_.script), options_.exit_at_end);
  if (options_.computer.any()) computer_.emplace(options_.computer);
  playing_ = options_.computer;
}

void RunLayer::SetComputer(const opponent::ComputerOptions& computer) { next_computer_ = computer; }

bool RunLayer::Blocked(const WindowEvent& e) const { return computer_ && game_ && computer_->Blocks(e, game_->state); }

void RunLayer::Attach(Game& game) {
  game_ = &game;
  game.AfterEachPass([this, &game](Mode) { Pass(game); });
}

void RunLayer::Note(const WindowEvent& e) {
  if (EndsTheRun(e)) ending_ = e;
  Seen(e);
}

void RunLayer::ProcessMessages(WindowEvents& events) {
  Gate gate(*this, events);
  // The computer's keys come first, as a script's would.
  for (const WindowEvent& e : std::exchange(computer_keys_, {})) {
    Note(e);
    Deliver(e, events);
  }
  if (player_) {
    ScriptGate script_gate(*this, events);
    player_->Deliver(pass_, script_gate, [this](const WindowEvent& e) {
      if (!Blocked(e)) Note(e);
    });
  }
  for (const WindowEvent& e : std::exchange(held_over_, {})) Deliver(e, gate);
  sys_.ProcessMessages(gate);
}

void RunLayer::Pass(Game& game) {
  ++pass_;
  // A new choice of opponent waits for the title, so no match changes hands halfway.
  if (next_computer_ && game.state.MODE == Mode::kTitle) {
    if (next_computer_->any()) {
      computer_.emplace(*next_computer_);
    } else {
      computer_.reset();
    }
    if (opponent::DescribeSides(playing_) != opponent::DescribeSides(*next_computer_)) ++pairing_;
    playing_ = *next_computer_;
    winner_ = 0;  // that result was another pairing's
    next_computer_.reset();
  }
  News(game.state);
  if (computer_) computer_->AfterPass(game.state, computer_keys_);
  // The script's last event has acted: the end, as the replay runner stops there.
  if (player_ && player_->exit_at_end() && pass_ > player_->script().last_pass()) UnloadAndEnd(game, 0);
  if (PausesAfter(pass_)) WaitForEscape();
}

void RunLayer::News(const GameState& state) {
  // WINNER is kept from match to match: only a match's end makes it news.
  if (state.MODE == Mode::kGameIn || state.MODE == Mode::kGame) {
    winner_ = 0;
  } else if (state.MODE == Mode::kDemo && winner_ == 0) {
    winner_ = state.WINNER;
  }
  if (!tell_news_) return;
  std::string who = WhoPlaysWhom(playing_), won = WhoWon(playing_, winner_);
  if (who == told_who_ && won == told_won_) return;
  told_who_ = std::move(who);
  told_won_ = std::move(won);
  tell_news_(told_who_, told_won_);
}

void RunLayer::WaitForEscape() {
  // The frame this pass left goes on screen with the first look, and stays.
  PauseCatcher catcher(held_over_);
  while (held_over_.empty()) {
    sys_.ProcessMessages(catcher);
    if (held_over_.empty()) sys_.WaitMessage(kPauseLookMs);
  }
}

}  // namespace daxo::app
