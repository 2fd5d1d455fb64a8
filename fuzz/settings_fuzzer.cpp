// The settings file's text, as LoadSettings reads it and SaveSettings writes into it.
// A file that reads, written into, must read as the new choice: the display alone (as
// Alt+Enter writes it, keeping any site), or the display and the page's site.
#include <cstdlib>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool start : {false, true}) {
    daxo::app::Settings settings{start, ""};
    std::string error;
    const bool reads = daxo::app::ParseSettings(text, settings, error);
    // A damaged file changes nothing, and says where.
    if (!reads && (settings.window != start || !error.starts_with("line "))) std::abort();
    for (const bool window : {false, true}) {
      for (const std::string site : {"", "https://example.org/daxo/"}) {
        const std::string written = daxo::app::FormatSettings(daxo::app::Settings{window, site}, text);
        daxo::app::Settings reread{!window, ""};
        if (!reads) continue;
        if (!daxo::app::ParseSettings(written, reread, error) || reread.window != window) std::abort();
        // A site written is the one read back; with none given, the file's own stays.
        if (reread.site != (site.empty() ? settings.site : site)) std::abort();
      }
    }
  }
  return 0;
}
