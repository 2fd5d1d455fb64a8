/*
 * Maps the eight fighter actions to keys the player picks, and builds the platform's KeyMap from
 * them. GameKey reads the game's own codes from kFighterKeys, and Assign keeps each key with at
 * most one action. Map sends each chosen key to its action's game key, and sends a game key that
 * no action holds any more to a spare key or to one that means nothing.
 */
#include "app/key_bindings.h"

#include <vector>

#include "core/keyboard.h"

namespace daxo::app {
namespace {

constexpr int16_t kF1 = 112, kEnter = 13, kAlt = 18, kNoKey = 255;

const FighterKey& Of(int p, Action action) {
  // Any player other than 2 reads as player 1.
  const FighterKeys& keys = kFighterKeys[p == 2 ? 2 : 1];
  switch (action) {
    case Action::kStraight: return keys.straight;
    case Action::kUp: return keys.up;
    case Action::kDown: return keys.down;
    // Jump leaves the switch, so every path returns a key, jump included.
    case Action::kJump: break;
  }
  return keys.jump;
}

}  // namespace

std::string_view ActionName(Action action) {
  switch (action) {
    case Action::kStraight: return "straight";
    case Action::kUp: return "up";
    case Action::kDown: return "down";
    case Action::kJump: break;
  }
  return "jump";
}

std::string SettingName(int p, Action action) {
  std::string name = p == 2 ? "p2-" : "p1-";
  name += ActionName(action);
  return name;
}

int16_t GameKey(int p, Action action) { return Of(p, action).code; }

bool Assignable(int16_t key) {
  // A key of 0 in keys_ means "unassigned", and kNoKey is what Map gives a silenced game key, so
  // neither may be assigned.
  return key > 0 && key < kNoKey && key != kEscape && key != kEnter && key != kF1 && key != kAlt;
}

KeyBindings KeyBindings::Usual() {
  KeyBindings usual;
  for (int p = 1; p <= 2; ++p)
    for (Action action : kActions) usual.keys_[Index({p, action})] = GameKey(p, action);
  return usual;
}

bool KeyBindings::Assign(const Place& place, int16_t key) {
  if (!Assignable(key)) return false;
  // All eight slots are scanned, the target's own included, so giving an action the key it already
  // has changes nothing.
  for (int16_t& held : keys_)
    if (held == key) held = 0;
  keys_[Index(place)] = key;
  return true;
}

std::optional<Place> KeyBindings::Holder(int16_t key) const {
  if (key == 0) return std::nullopt;
  for (int p = 1; p <= 2; ++p)
    for (Action action : kActions)
      if (Key({p, action}) == key) return Place{p, action};
  return std::nullopt;
}

KeyMap KeyBindings::Map() const {
  KeyMap map;
  // The keys actions have that are no game key: free codes, heard as nothing in a match.
  std::vector<int16_t> free;
  for (int p = 1; p <= 2; ++p) {
    for (Action action : kActions) {
      const int16_t key = Key({p, action});
      if (key == 0) continue;
      map.Set(key, GameKey(p, action));
      bool game_key = false;
      for (int q = 1; q <= 2; ++q)
        for (Action a : kActions) game_key = game_key || GameKey(q, a) == key;
      if (!game_key) free.push_back(key);
    }
  }
  // A game key no action has may not act: it takes one of those free codes.
  size_t next = 0;
  for (int p = 1; p <= 2; ++p) {
    for (Action action : kActions) {
      const int16_t game = GameKey(p, action);
      if (Holder(game)) continue;
      // Free codes are handed out in action order, and kNoKey is used once they run out. For
      // example, if player 1's jump moves to a non-game key K, K maps to jump's code and jump's
      // own key maps to K, which the game ignores.
      map.Set(game, next < free.size() ? free[next++] : kNoKey);
    }
  }
  return map;
}

}  // namespace daxo::app
