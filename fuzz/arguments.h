#pragma once
// A command line from fuzzer bytes: the arguments one after another, each ended by
// a NUL, as the system hands them over (the last one's NUL may be left off).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace daxo::fuzz {

inline std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace daxo::fuzz
