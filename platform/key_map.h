#pragma once
// The keyboard as the player laid it out: for each key, the key the game hears. The
// platforms apply it to the keyboard alone, before anything else sees a key (a pad's
// buttons keep their keys), so the game, a recording and a trace all see the game's
// own key codes whatever the layout.
#include <array>
#include <cstdint>

namespace daxo {

class KeyMap {
 public:
  KeyMap() {
    for (size_t code = 0; code < heard_.size(); ++code) heard_[code] = static_cast<int16_t>(code);
  }
  // The game hears `heard` when `key` is pressed.
  void Set(int16_t key, int16_t heard) {
    if (InRange(key)) heard_[static_cast<size_t>(key)] = heard;
  }
  int16_t Heard(int16_t key) const { return InRange(key) ? heard_[static_cast<size_t>(key)] : key; }
  bool operator==(const KeyMap&) const = default;

 private:
  static bool InRange(int16_t key) { return key >= 0 && key < 256; }
  std::array<int16_t, 256> heard_;
};

// A KeyMap applied to a keyboard's presses: a key goes up as the key it went down as,
// even when the map changed while it was held, so no key stays held for the game.
class MappedKeyboard {
 public:
  void SetMap(const KeyMap& map) { map_ = map; }
  int16_t Down(int16_t key) {
    if (key < 0 || key >= 256) return key;
    int16_t& as = down_as_[static_cast<size_t>(key)];
    if (as < 0) as = map_.Heard(key);  // a repeat keeps what the first press was
    return as;
  }
  int16_t Up(int16_t key) {
    if (key < 0 || key >= 256) return key;
    int16_t& as = down_as_[static_cast<size_t>(key)];
    const int16_t heard = as >= 0 ? as : map_.Heard(key);
    as = -1;
    return heard;
  }
  // The keyboard went elsewhere and its keys were let go.
  void Reset() { down_as_.fill(-1); }

 private:
  KeyMap map_;
  std::array<int16_t, 256> down_as_ = Unheld();
  static std::array<int16_t, 256> Unheld() {
    std::array<int16_t, 256> a;
    a.fill(-1);
    return a;
  }
};

}  // namespace daxo
