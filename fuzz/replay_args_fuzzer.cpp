// The command line of daxo-replay, read only: running what it asks for would write
// files and play the game for as many passes as it says.
#include <cstdlib>

#include "fuzz/arguments.h"
#include "tools/replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  daxo::replay::Options o;
  try {
    o = daxo::replay::ParseArgs(daxo::fuzz::Arguments(data, size));
  } catch (const daxo::replay::UsageError&) {
    return 0;
  }
  if (o.script.empty() && o.pictures_dir.empty()) std::abort();
  if (o.passes && *o.passes < 1) std::abort();
  for (const auto& [pass, file] : o.pngs)
    if (pass < 1 || file.empty()) std::abort();
  return 0;
}
