/*
 * Tracks held key codes in press order in a fixed array whose first count_ slots are live; Up
 * shifts later entries down so ReleaseAll gets them in that order.
 */
#include "backends/win32/held_keys.h"

#include <algorithm>

namespace daxo::win32 {

void HeldKeys::Down(int16_t code) noexcept {
  if (code < 0 || code > 255 || Held(code)) return;
  // This never overflows: only codes 0..255 pass, each at most once, so at most 256 slots fill.
  order_[static_cast<size_t>(count_++)] = code;
}

void HeldKeys::Up(int16_t code) noexcept {
  const auto end = order_.begin() + count_;
  const auto found = std::find(order_.begin(), end, code);
  if (found == end) return;
  std::copy(found + 1, end, found);
  --count_;
}

bool HeldKeys::Held(int16_t code) const noexcept {
  const auto end = order_.begin() + count_;
  return std::find(order_.begin(), end, code) != end;
}

std::vector<int16_t> HeldKeys::ReleaseAll() {
  std::vector<int16_t> released(order_.begin(), order_.begin() + count_);
  count_ = 0;
  return released;
}

}  // namespace daxo::win32
