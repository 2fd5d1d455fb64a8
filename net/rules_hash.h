#pragma once
#include <cstdint>

namespace daxo::net {

// A hash of the game's rules as this program plays them: a short match with fixed
// keys, run headless, every pass's state hashed. Two programs that agree on it play
// the same match from the same keys; it tells builds apart that a version number
// would not (another compiler's arithmetic, a changed rule).
uint64_t RulesHash();

}  // namespace daxo::net
