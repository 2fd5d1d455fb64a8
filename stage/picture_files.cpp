// The browser build's pictures: fetched with the page as files beside the program
// rather than built into it, which keeps the program small and lets the browser
// cache them. Read once each, on first use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "stage/whole_file.h"

namespace daxo::embedded {

const uint8_t* Find(std::string_view name, size_t* size) {
  static std::map<std::string, std::string, std::less<>> loaded;
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    std::optional<std::string> bytes = ReadWholeFile("/daxo/pictures/" + std::string(name) + ".png");
    if (!bytes) return nullptr;
    it = loaded.emplace(std::string(name), std::move(*bytes)).first;
  }
  *size = it->second.size();
  return reinterpret_cast<const uint8_t*>(it->second.data());
}

}  // namespace daxo::embedded
