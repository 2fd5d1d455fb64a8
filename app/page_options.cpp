#include "app/page_options.h"

#include "record/script.h"

namespace daxo {

std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error) {
  PageOptions options;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (name != "--play" && name != "--pause-at") {
      error = "unknown option \"" + name + "\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[i + 1];
    if (name == "--play") {
      options.play = value;
      continue;
    }
    const std::optional<long long> pass = ParseWhole(value);
    if (!pass || *pass < 1 || *pass > 1000000000) {
      error = "pause-at must be a pass number of 1 or more, not \"" + value + "\"";
      return std::nullopt;
    }
    options.pause_at = static_cast<int>(*pass);
  }
  return options;
}

}  // namespace daxo
