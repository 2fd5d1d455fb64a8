// What a room's threads hand the game: in order, no more than the limit, and a handle
// that the game's wait can watch, readable exactly while something waits.
#include "backends/webrtc/arrivals.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef __linux__
#include <poll.h>
#endif

namespace daxo {
namespace {

bool Readable(const Arrivals& arrivals, int ms) {
#ifdef __linux__
  pollfd p{static_cast<int>(arrivals.handle()), POLLIN, 0};
  return poll(&p, 1, ms) == 1;
#else
  (void)arrivals;
  (void)ms;
  return false;
#endif
}

TEST(Arrivals, InOrderUpToTheLimitAndReadableWhileAnyWait) {
  Arrivals arrivals(3);
#ifdef __linux__
  ASSERT_NE(arrivals.handle(), -1);
#endif
  std::vector<uint8_t> bytes = {9};
  std::string from;
  EXPECT_FALSE(arrivals.Take(bytes, from));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(Readable(arrivals, 0));

  // From another thread, as the room hands them over.
  std::thread room([&] {
    for (uint8_t i = 1; i <= 4; ++i) EXPECT_EQ(arrivals.Put("peer" + std::to_string(i), {&i, 1}), i <= 3);
  });
  room.join();
#ifdef __linux__
  EXPECT_TRUE(Readable(arrivals, 0));
#endif
  for (uint8_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(arrivals.Take(bytes, from));
    EXPECT_EQ(bytes, std::vector<uint8_t>{i});
    EXPECT_EQ(from, "peer" + std::to_string(i));
#ifdef __linux__
    EXPECT_EQ(Readable(arrivals, 0), i < 3) << "after taking " << int{i};
#endif
  }
  EXPECT_FALSE(arrivals.Take(bytes, from));

  // Readable again for the next one, and room again after the queue was full.
  const uint8_t again = 5;
  EXPECT_TRUE(arrivals.Put("peer5", {&again, 1}));
#ifdef __linux__
  EXPECT_TRUE(Readable(arrivals, 0));
#endif
  ASSERT_TRUE(arrivals.Take(bytes, from));
  EXPECT_EQ(bytes, std::vector<uint8_t>{5});
  EXPECT_FALSE(Readable(arrivals, 0));
}

}  // namespace
}  // namespace daxo
