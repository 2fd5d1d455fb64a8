// The fighters' keys as a player lays them out: what may be given, what a key given
// twice does, and what the game hears from each key of the keyboard.
#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace daxo::app {
namespace {

constexpr int16_t kNoKey = 255;

TEST(KeyBindings, TheGamesOwnKeysCannotBeGivenAndAKeyGivenAgainMoves) {
  KeyBindings keys = KeyBindings::Usual();
  for (const int16_t reserved : std::vector<int16_t>{27, 13, 112, 18, 0, kNoKey, -1, 300}) {
    EXPECT_FALSE(keys.Assign({1, Action::kJump}, reserved)) << reserved;
    EXPECT_EQ(KeyBindings::Usual(), keys) << reserved;
  }
  // S, player 1's straight missile, given to the jump: the straight missile has none.
  ASSERT_TRUE(keys.Assign({1, Action::kJump}, 'S'));
  EXPECT_EQ('S', keys.Key({1, Action::kJump}));
  EXPECT_EQ(0, keys.Key({1, Action::kStraight}));
  EXPECT_EQ((Place{1, Action::kJump}), keys.Holder('S'));
  EXPECT_FALSE(keys.Holder('Q'));
  EXPECT_EQ("p2-straight", SettingName(2, Action::kStraight));
}

// What each key of the keyboard makes the game hear, for a few layouts.
TEST(KeyBindings, WhatTheGameHears) {
  const struct {
    const char* layout;
    std::vector<std::pair<Place, int16_t>> given;  // in this order, onto the usual keys
    std::vector<std::pair<int16_t, int16_t>> heard;  // key of the keyboard, what the game hears
  } cases[] = {
      {"usual", {}, {{'Q', 'Q'}, {'S', 'S'}, {'M', 'M'}, {'W', 'W'}, {32, 32}}},
      // Q, displaced, is heard as W: a key with no action, which still leaves the title.
      {"jump on W", {{{1, Action::kJump}, 'W'}}, {{'W', 'Q'}, {'Q', 'W'}, {'S', 'S'}}},
      {"two actions swapped",
       {{{1, Action::kJump}, 'S'}, {{1, Action::kStraight}, 'Q'}},
       {{'S', 'Q'}, {'Q', 'S'}, {'A', 'A'}}},
      // Player 1 takes player 2's jump key: player 2's jump has none and nothing
      // makes the game hear it.
      {"a key taken across", {{{1, Action::kJump}, 'O'}}, {{'O', 'Q'}, {'Q', kNoKey}}},
      {"arrows", {{{2, Action::kJump}, 38}, {{2, Action::kDown}, 40}}, {{38, 'O'}, {40, 'M'}, {'O', 38}, {'M', 40}}},
  };
  for (const auto& c : cases) {
    KeyBindings keys = KeyBindings::Usual();
    for (const auto& [place, key] : c.given) ASSERT_TRUE(keys.Assign(place, key)) << c.layout;
    const KeyMap map = keys.Map();
    for (const auto& [key, heard] : c.heard) EXPECT_EQ(heard, map.Heard(key)) << c.layout << ": key " << key;
  }
}

// However the keys are laid out, each action is heard from its own key alone, and no
// other key is heard as any action's.
TEST(KeyBindings, EachActionIsHeardFromItsKeyAlone) {
  std::mt19937 random(7);
  const int16_t pool[] = {'Q', 'S', 'A', 'Z', 'O', 'J', 'K', 'M', 'W', 'X', '1', 32, 16, 17, 38, 40};
  for (int layout = 0; layout < 500; ++layout) {
    KeyBindings keys = KeyBindings::Usual();
    for (int n = 0; n < 6; ++n) {
      const Place place{1 + static_cast<int>(random() % 2), kActions[random() % 4]};
      if (random() % 5 == 0) {
        keys.Clear(place);
      } else {
        keys.Assign(place, pool[random() % std::size(pool)]);
      }
    }
    const KeyMap map = keys.Map();
    for (int16_t key = 0; key < 256; ++key) {
      const std::optional<Place> holder = keys.Holder(key);
      for (int p = 1; p <= 2; ++p) {
        for (Action action : kActions) {
          const bool heard_as = map.Heard(key) == GameKey(p, action);
          ASSERT_EQ(heard_as, (holder == Place{p, action})) << "layout " << layout << ", key " << key;
        }
      }
    }
  }
}

// A key goes up as the key it went down as, even when the layout changed meanwhile.
TEST(KeyBindings, AKeyGoesUpAsItWentDown) {
  KeyBindings keys = KeyBindings::Usual();
  keys.Assign({1, Action::kJump}, 'W');
  MappedKeyboard keyboard;
  keyboard.SetMap(keys.Map());
  EXPECT_EQ('Q', keyboard.Down('W'));
  keyboard.SetMap(KeyMap{});
  EXPECT_EQ('Q', keyboard.Down('W'));  // a repeat
  EXPECT_EQ('Q', keyboard.Up('W'));
  EXPECT_EQ('W', keyboard.Down('W'));
  keyboard.Reset();
  EXPECT_EQ('W', keyboard.Up('W'));
}

}  // namespace
}  // namespace daxo::app
