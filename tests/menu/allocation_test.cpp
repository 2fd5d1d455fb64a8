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

void* Allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every form but the aligned ones (left as they are, with their own delete), so that
// whatever is allocated here is freed here, also under AddressSanitizer.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
