#pragma once
// The keys held down in the game's window. When the window loses the keyboard, the
// key-ups go to another window; the keys still held here are let go all at once,
// so no player keeps firing or jumping with nobody at the keys.
#include <array>
#include <cstdint>
#include <vector>

namespace daxo::win32 {

class HeldKeys {
 public:
  // A key-down; automatic repeats of a key already held change nothing. Codes
  // outside 0..255 (none come from the keyboard) are not kept.
  void Down(int16_t code) noexcept;
  // A key-up; a key not held (pressed before the window had the keyboard) is fine.
  void Up(int16_t code) noexcept;
  bool Held(int16_t code) const noexcept;
  // Every key still held, in the order they went down; afterwards none is.
  std::vector<int16_t> ReleaseAll();

 private:
  // Fixed room for every code: a key message never allocates.
  std::array<int16_t, 256> order_{};
  int count_ = 0;
};

}  // namespace daxo::win32
