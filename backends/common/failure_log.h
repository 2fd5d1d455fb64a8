#pragma once
// A command that fails at every poll (a music restart that keeps failing) is told to
// the player once, not once a frame.
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace daxo {

class FailureLog {
 public:
  // True the first time this command fails with this error.
  bool FirstTime(const std::string& command, uint32_t error) { return seen_.emplace(command, error).second; }

 private:
  std::set<std::pair<std::string, uint32_t>> seen_;
};

}  // namespace daxo
