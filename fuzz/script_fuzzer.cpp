// Key scripts, as daxo-replay and `daxo --play` read them. A script that reads is
// written back line by line, and must read back as the same events.
#include <cstdlib>
#include <sstream>
#include <string>

#include "record/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  daxo::Script script;
  try {
    script = daxo::ParseScript(in, "fuzz.txt");
  } catch (const daxo::ScriptError&) {
    return 0;
  }
  std::string written;
  int last = 1;
  for (const daxo::ScriptEvent& e : script.events) {
    if (e.pass < last) std::abort();  // passes never go backwards
    last = e.pass;
    written += daxo::ScriptLine(e.pass, e.event);
  }
  std::istringstream again(written);
  const daxo::Script reread = daxo::ParseScript(again, "again.txt");
  if (!reread.warning.empty() || reread.events.size() != script.events.size()) std::abort();
  for (size_t i = 0; i < script.events.size(); ++i)
    if (reread.events[i].pass != script.events[i].pass || !(reread.events[i].event == script.events[i].event))
      std::abort();
  return 0;
}
