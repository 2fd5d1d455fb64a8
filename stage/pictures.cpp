/*
 * Builds one process-wide Pictures on first use. For each Table entry, it finds the PNG bytes by
 * name through embedded::Find, decodes them, and stores the image through the entry's member
 * pointer. A name Find cannot supply throws logic_error, as do decoding failures, from the first
 * BuiltIn call.
 */
#include "stage/pictures.h"

#include <functional>
#include <future>
#include <stdexcept>
#include <string>

#include "stage/png.h"

namespace daxo {

namespace embedded {
const uint8_t* Find(std::string_view name, size_t* size);
}

const std::array<Pictures::Entry, 14>& Pictures::Table() {
  // BuiltIn takes entry 2 as the picture decoded beside the others, so reordering changes which
  // one that is.
  static const std::array<Entry, 14> table = {{
      {"background", &Pictures::background},
      {"icon", &Pictures::icon},
      {"DAXO_A", &Pictures::DAXO_A},
      {"DAXO_L", &Pictures::DAXO_L},
      {"TIT", &Pictures::TIT},
      {"TIT_M", &Pictures::TIT_M},
      {"WIN1", &Pictures::WIN1},
      {"WIN2", &Pictures::WIN2},
      {"DRAW", &Pictures::DRAW},
      {"SIKA", &Pictures::SIKA},
      {"MIS", &Pictures::MIS},
      {"MIS2", &Pictures::MIS2},
      {"baku", &Pictures::baku},
      {"LIFE", &Pictures::LIFE},
  }};
  return table;
}

const Pictures& Pictures::BuiltIn() {
  static const Pictures pictures = [] {
    auto decode = [](const Entry& e) {
      size_t size = 0;
      const uint8_t* data = embedded::Find(e.name, &size);
      if (!data) throw std::logic_error("picture not built in: " + std::string(e.name));
      return DecodePng(data, size);
    };
    // They are decoded at every start, before the first frame: the largest, the
    // walk strip, on a second thread beside all the others.
    const Entry& largest = Table()[2];
#ifdef __EMSCRIPTEN__
    // Deferred, the largest picture is decoded on this thread only when get is called.
    constexpr std::launch kBeside = std::launch::deferred;  // the browser build has no threads
#else
    constexpr std::launch kBeside = std::launch::async;
#endif
    std::future<Image> beside = std::async(kBeside, decode, std::cref(largest));
    Pictures p;
    for (const Entry& e : Table())
      if (&e != &largest) p.*e.image = decode(e);
    // get also rethrows any exception from that decode.
    p.*largest.image = beside.get();
    return p;
  }();
  return pictures;
}

}  // namespace daxo
