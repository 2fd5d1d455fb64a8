// The Windows program's rewriting of "open" commands, fed one command a line. A
// command comes back as it was, or as an open of the program folder's file by its
// full path in quotes, keeping everything from " alias " on.
#include <cstdlib>
#include <string>

#include "backends/common/failure_log.h"
#include "backends/win32/music_commands.h"

namespace {

constexpr char kFolder[] = "C:\\Program Files\\daxo";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  daxo::FailureLog log;
  // Only the program's folder holds files.
  const auto exists = [](const std::string& path) { return path.starts_with(std::string(kFolder) + "\\"); };
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string command = text.substr(start, end - start);
    const std::string resolved = daxo::win32::ResolveOpenCommand(command, kFolder, exists);
    if (resolved != command) {
      const std::string head = std::string("open \"") + kFolder + "\\";
      const size_t alias = command.rfind(" alias ");
      if (!resolved.starts_with(head) || alias == std::string::npos || !resolved.ends_with(command.substr(alias)))
        std::abort();
    }
    // The same failure is told once.
    log.FirstTime(command, 263);
    if (log.FirstTime(command, 263)) std::abort();
    start = end + 1;
  }
  return 0;
}
