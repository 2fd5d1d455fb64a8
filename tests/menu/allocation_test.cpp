// The menu is drawn every frame: drawing text allocates nothing. Every allocation of
// this test program is counted here.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "menu/font.h"
#include "menu/overlay.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace daxo::menu {
namespace {

TEST(Allocation, DrawingAMenuPageAllocatesNothing) {
  const Font& font = Font::BuiltIn();
  Overlay overlay(2.25f);
  const long before = allocations.load();
  overlay.Clear();
  overlay.FillRect(100, 100, 440, 280, {0x102030, 0.7f});
  for (int line = 0; line < 10; ++line) {
    font.Draw(overlay, "Against the computer: \xc3\xa9 hard", 120, 110.0f + 26 * line, 20, {0xFFFFFF, 1});
    font.DrawOutlined(overlay, "Player 1", 120, 110.0f + 26 * line, 20, {0xFFE070, 1});
  }
  EXPECT_GT(font.Width("Against the computer", 20), 0.0f);
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace daxo::menu
