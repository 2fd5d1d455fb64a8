// The browser build's letters: fetched with the page in daxo.data, as the pictures are
// (stage/picture_files.cpp), rather than built into the program. Read once each.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "stage/whole_file.h"

namespace daxo::menu::embedded {

const uint8_t* Find(std::string_view name, size_t* size) {
  static std::map<std::string, std::string, std::less<>> loaded;
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    const std::string_view file = name == "sheet" ? "sans.png" : name == "metrics" ? "sans.txt" : "";
    if (file.empty()) return nullptr;
    std::optional<std::string> bytes = ReadWholeFile("/daxo/glyphs/" + std::string(file));
    if (!bytes) return nullptr;
    it = loaded.emplace(std::string(name), std::move(*bytes)).first;
  }
  *size = it->second.size();
  return reinterpret_cast<const uint8_t*>(it->second.data());
}

}  // namespace daxo::menu::embedded
