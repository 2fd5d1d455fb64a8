// The settings file's text, as LoadSettings reads it and SaveSettings writes into it.
// A file that reads, written into, must read as the new choice: the display alone (as
// Alt+Enter writes it, keeping any site and keys), the display and the page's site,
// or the fighters' keys as the player laid them out. Every key line that cannot be
// used is told by its line.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using daxo::app::Action;
  using daxo::app::KeyBindings;
  using daxo::app::Settings;
  const std::string text(reinterpret_cast<const char*>(data), size);
  KeyBindings laid_out = KeyBindings::Usual();
  laid_out.Assign({1, Action::kJump}, 'W');
  laid_out.Assign({2, Action::kUp}, 'O');
  for (const bool start : {false, true}) {
    Settings settings{start, "", std::nullopt};
    std::string error;
    std::vector<std::string> notes;
    const bool reads = daxo::app::ParseSettings(text, settings, error, &notes);
    // A damaged file changes nothing, and says where.
    if (!reads && (settings.window != start || !error.starts_with("line "))) std::abort();
    for (const std::string& note : notes)
      if (!note.starts_with("line ")) std::abort();
    if (!reads) continue;
    for (const bool window : {false, true}) {
      for (const std::string site : {"", "https://example.org/daxo/"}) {
        for (const std::optional<KeyBindings>& keys : {std::optional<KeyBindings>{}, std::optional(laid_out)}) {
          const std::string written = daxo::app::FormatSettings(Settings{window, site, keys}, text);
          Settings reread{!window, "", std::nullopt};
          if (!daxo::app::ParseSettings(written, reread, error) || reread.window != window) std::abort();
          // A site written is the one read back; with none given, the file's own stays.
          if (reread.site != (site.empty() ? settings.site : site)) std::abort();
          // Keys written are the ones read back; with none given, the file's own stay.
          if (reread.keys != (keys ? keys : settings.keys)) std::abort();
        }
      }
    }
  }
  return 0;
}
