#pragma once
// Whole-number arithmetic on the game's 16-bit fields. Sums are formed in int and
// brought back through Int16, which treats an overflow the way the rest of the
// program treats any run-time error: it ends the program with a report.
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace daxo {

inline int16_t Int16(int value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    throw std::overflow_error("overflow");
  return static_cast<int16_t>(value);
}

}  // namespace daxo
