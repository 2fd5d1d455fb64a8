// The page writes the trace's numbers with printf, as its library has no
// floating-point to_chars; its lines must read exactly as the desktop's.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "record/trace.h"

namespace daxo {
namespace {

// Writes v with std::to_chars in general format and no precision, which gives the shortest text
// that reads back as the same double; this is the form NumberByPrintf has to reproduce.
std::string ByToChars(double v) {
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  return std::string(buf, end);
}

TEST(TraceNumbers, PrintfWritesWhatToCharsWrites) {
  // Where the plain and the exponent forms take turns, and the game's usual values.
  const double cases[] = {0,
                          -0.0,
                          1,
                          -1,
                          0.5,
                          0.1,
                          0.3,
                          2.0 / 3,
                          0.0001,
                          0.0002,
                          0.00002,
                          1e-5,
                          99999,
                          1e5,
                          123456,
                          999999,
                          1e6,
                          1234567,
                          270,
                          -180.25,
                          1e16,
                          1e17,
                          1e21,
                          1e-300,
                          5e-324,
                          1.7976931348623157e308,
                          12345678901234567.0,
                          48328036310191.21,
                          316.66666666666669};
  // The fixed cases use EXPECT so that every mismatch is reported. The random loop below uses
  // ASSERT, so with 600000 comparisons the test stops at the first one.
  for (const double v : cases) EXPECT_EQ(NumberByPrintf(v), ByToChars(v)) << v;
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> stage(-1000, 1000);
  for (int i = 0; i < 200000; ++i) {
    const double v = stage(random);
    ASSERT_EQ(NumberByPrintf(v), ByToChars(v)) << v;
    // Rounding to quarters gives values with short, exact forms, like the game's positions. For
    // example, 3.14 becomes round(12.56) / 4 = 3.25.
    const double quarter = std::round(v * 4) / 4;
    ASSERT_EQ(NumberByPrintf(quarter), ByToChars(quarter)) << quarter;
    // Raw 64-bit patterns reach every exponent, subnormals included. Infinities and NaNs are left
    // to the next test, and the message prints the bits because they pin down the exact double.
    uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) {
      ASSERT_EQ(NumberByPrintf(any), ByToChars(any)) << bits;
    }
  }
}

// Compares against whatever to_chars writes for these values, such as "inf" and "-inf", rather
// than against fixed words.
TEST(TraceNumbers, NotANumberAndInfinityAreWordsAsToCharsWritesThem) {
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(NumberByPrintf(v), ByToChars(v));
}

}  // namespace
}  // namespace daxo
