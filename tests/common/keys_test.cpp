// The rules every platform shares for the keys and the commands it tells of.
#include <gtest/gtest.h>

#include "backends/common/failure_log.h"
#include "backends/common/keys.h"

namespace daxo {
namespace {

TEST(Keys, ShiftStateBits) {
  EXPECT_EQ(ShiftState(false, false, false), 0);
  EXPECT_EQ(ShiftState(true, false, false), 1);
  EXPECT_EQ(ShiftState(false, true, false), 2);
  EXPECT_EQ(ShiftState(false, false, true), 4);
  EXPECT_EQ(ShiftState(true, true, true), 7);
}

TEST(FailureLog, EachFailureIsToldOnce) {
  FailureLog log;
  EXPECT_TRUE(log.FirstTime("play bgm notify", 263));
  EXPECT_FALSE(log.FirstTime("play bgm notify", 263));  // the next poll, and every one after
  EXPECT_FALSE(log.FirstTime("play bgm notify", 263));
  EXPECT_TRUE(log.FirstTime("play bgm notify", 275));  // a new reason is news
  EXPECT_TRUE(log.FirstTime("seek bgm to start", 263));
}

}  // namespace
}  // namespace daxo
