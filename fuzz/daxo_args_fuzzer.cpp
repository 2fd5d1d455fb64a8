// The command line of `daxo`, and the options the browser page passes from its
// address. Whatever they hold, the answer is either options to play with, which go
// together, or an exit with its text.
#include <cstdlib>
#include <string_view>

#include "app/options.h"
#include "app/page_options.h"
#include "fuzz/arguments.h"

namespace {

void CheckPageOptions(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<daxo::PageOptions> page = daxo::ParsePageOptions(args, error);
  if (page ? !error.empty() || page->pause_at < 0 : error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = daxo::fuzz::Arguments(data, size);
  CheckPageOptions(args);
  const std::vector<std::string_view> views(args.begin(), args.end());
  const daxo::app::Command c = daxo::app::ParseCommandLine(views);
  if (c.exit_status) {
    const bool usage_error = *c.exit_status == 2 && c.out.empty() && c.err.starts_with("daxo: ");
    const bool answer = *c.exit_status == 0 && !c.out.empty() && c.err.empty();
    if (!usage_error && !answer) std::abort();
    return 0;
  }
  const daxo::app::Options& o = c.options;
  if (!c.out.empty() || !c.err.empty()) std::abort();
  if ((o.exit_at_end && o.play.empty()) || (o.force && o.record.empty() && o.trace.empty()) ||
      (!o.record.empty() && !o.play.empty()) || (!o.record.empty() && o.record == o.trace))
    std::abort();
  return 0;
}
