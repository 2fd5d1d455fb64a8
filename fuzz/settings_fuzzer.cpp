// The settings file's text, as LoadSettings reads it. A file that reads is either
// left alone or written back as FormatSettings writes it, which must read as the same.
#include <cstdlib>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool start : {false, true}) {
    daxo::app::Settings settings{start};
    std::string error;
    if (!daxo::app::ParseSettings(text, settings, error)) {
      // A damaged file changes nothing, and says where.
      if (settings.window != start || !error.starts_with("line ")) std::abort();
      continue;
    }
    daxo::app::Settings reread{!settings.window};
    if (!daxo::app::ParseSettings(daxo::app::FormatSettings(settings), reread, error) ||
        reread.window != settings.window)
      std::abort();
  }
  return 0;
}
