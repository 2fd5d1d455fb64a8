#pragma once
// The game's music commands on their way to the system's media control interface.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace daxo::win32 {

// The game opens its pieces by bare name ("open TITLE.MID<spaces> alias bgm").
// A bare name found in the current folder is left for the system to find there;
// otherwise, if the program's folder holds it, the command names that file by its
// full path, in double quotes so a folder with spaces stays one word. Any other
// command comes back unchanged.
std::string ResolveOpenCommand(const std::string& command, const std::string& program_folder,
                               const std::function<bool(const std::string& path)>& exists);

// Remembers which failures were reported, so a command that fails at every poll
// is reported once, not once a frame.
class FailureLog {
 public:
  // True the first time this command fails with this error.
  bool FirstTime(const std::string& command, uint32_t error);

 private:
  std::set<std::pair<std::string, uint32_t>> seen_;
};

}  // namespace daxo::win32
