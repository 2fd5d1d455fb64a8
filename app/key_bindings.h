#pragma once
// Which key of the keyboard does each of the fighters' eight actions. The player may
// move them (an AZERTY keyboard, a left hand, more room between two players); the game
// still hears its own keys, through the platform's key map.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_map.h"

namespace daxo::app {

enum class Action { kJump, kStraight, kUp, kDown };
inline constexpr Action kActions[] = {Action::kJump, Action::kStraight, Action::kUp, Action::kDown};

// "jump", "straight", "up", "down".
std::string_view ActionName(Action action);
// The settings file's name for player `p`'s action: "p1-jump", "p2-down".
std::string SettingName(int p, Action action);
// The key the game itself knows player `p`'s action by.
int16_t GameKey(int p, Action action);
// False for the keys that are the game's and the menu's own, so that nobody can lock
// themselves out: Escape, Enter, F1 and Alt (and codes no key has).
bool Assignable(int16_t key);

// Player p's action, one of the eight.
struct Place {
  int p = 1;
  Action action = Action::kJump;
  bool operator==(const Place&) const = default;
};

class KeyBindings {
 public:
  // Q, S, A, Z and O, J, K, M.
  static KeyBindings Usual();

  // 0: the action has no key.
  int16_t Key(const Place& place) const { return keys_[Index(place)]; }
  // Gives `key` to the action; an action that had it has none now. False, with
  // nothing changed, for a key no action may have.
  bool Assign(const Place& place, int16_t key);
  void Clear(const Place& place) { keys_[Index(place)] = 0; }
  // The action that has `key`, if any.
  std::optional<Place> Holder(int16_t key) const;
  // What the platform applies: each action's key makes the game hear the action's own
  // key. A key of the game's that no action has any more is heard as a key that means
  // nothing in a match (so it still leaves the title), or not at all.
  KeyMap Map() const;
  bool operator==(const KeyBindings&) const = default;

  // The eight actions as 0 to 7: player 1's four, then player 2's.
  static size_t Index(const Place& place) {
    return static_cast<size_t>((place.p == 2 ? 4 : 0) + static_cast<int>(place.action));
  }

 private:
  std::array<int16_t, 8> keys_{};
};

}  // namespace daxo::app
