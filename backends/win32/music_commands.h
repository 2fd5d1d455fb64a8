#pragma once
// The game's music commands on their way to the system's media control interface.
#include <cstdint>
#include <functional>
#include <string>

namespace daxo::win32 {

// The game opens its pieces by bare name ("open TITLE.MID<spaces> alias bgm").
// A bare name found in the current folder is left for the system to find there;
// otherwise, if the program's folder holds it, the command names that file by its
// full path, in double quotes so a folder with spaces stays one word. Any other
// command comes back unchanged.
std::string ResolveOpenCommand(const std::string& command, const std::string& program_folder,
                               const std::function<bool(const std::string& path)>& exists);

}  // namespace daxo::win32
