#pragma once
// One fighter's keys in the wait before a pass, as the game's key handlers see them:
// what online play sends and confirms for every pass. Either key set moves the one
// fighter a player plays, so that each uses the keys they know.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace daxo::net {

// For each of the fighter's four actions (jump, straight, up, down, as `FighterKeys`
// orders them): whether its key went up, and whether a key-down was its last event;
// and whether any key went down at all, which on the title starts a match. That is
// all a wait's events can do to the game: within one wait `MODE` is a match
// throughout or not at all. No events at all (0) is the prediction: the keys stay as
// they were.
struct PassInput {
  uint16_t bits = 0;

  static constexpr uint16_t kAnyDown = 1 << 8;
  static constexpr uint16_t kValid = 0x1FF;
  static constexpr uint16_t Down(int action) { return static_cast<uint16_t>(1 << action); }
  static constexpr uint16_t Up(int action) { return static_cast<uint16_t>(1 << (4 + action)); }

  bool operator==(const PassInput&) const = default;
};

// Both fighters' keys for one pass.
struct PassInputs {
  PassInput p1, p2;
  PassInput& of(int player) { return player == 1 ? p1 : p2; }
  PassInput of(int player) const { return player == 1 ? p1 : p2; }
  bool operator==(const PassInputs&) const = default;
};

// The events that give `player`'s fighter `input`, in the order the handlers take
// them: each action's key-up, then its key-down, then a plain key (Space) when only
// another key went down.
std::vector<WindowEvent> EventsOf(int player, PassInput input);
void Deliver(const PassInputs& inputs, WindowEvents& to);

// Turns this computer's keyboard and pads into its fighter's input for one wait.
// Escape and a close request are not inputs: they end this side's program.
class LocalKeys : public WindowEvents {
 public:
  void KeyDown(int16_t key_code, int16_t shift) override;
  void KeyUp(int16_t key_code, int16_t shift) override;
  void CloseRequested() override { leave_ = WindowEvent{WindowEvent::Kind::kClose, 0}; }

  // The input gathered since the last Take, and a fresh start.
  PassInput Take();
  // Escape or a close request, if one came.
  const std::optional<WindowEvent>& leave() const { return leave_; }

 private:
  PassInput input_;
  bool held_[2][4] = {};  // [key set][action]: which of the eight keys are down
  std::optional<WindowEvent> leave_;
};

}  // namespace daxo::net
