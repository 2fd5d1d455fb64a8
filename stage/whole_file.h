#pragma once
// A whole file from the browser build's in-memory file system: the pictures and a
// recording the page fetched. nullopt when it cannot be opened.
#include <cstdio>
#include <optional>
#include <string>

namespace daxo {

inline std::optional<std::string> ReadWholeFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char chunk[16384];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

}  // namespace daxo
