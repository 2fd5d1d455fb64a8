// The browser build's pictures: fetched with the page as files beside the program
// rather than built into it, which keeps the program small and lets the browser
// cache them. Read once each, on first use.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace daxo::embedded {

const uint8_t* Find(std::string_view name, size_t* size) {
  static std::map<std::string, std::vector<uint8_t>, std::less<>> loaded;
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    const std::string path = "/daxo/pictures/" + std::string(name) + ".png";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    it = loaded.emplace(std::string(name), std::move(bytes)).first;
  }
  *size = it->second.size();
  return it->second.data();
}

}  // namespace daxo::embedded
