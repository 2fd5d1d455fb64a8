/*
 * Rewrites an MCI open command so a bare name missing from the current folder points at the
 * program's folder instead; a command failing any check comes back unchanged.
 */
#include "backends/win32/music_commands.h"

namespace daxo::win32 {
namespace {

constexpr char kOpen[] = "open ";
constexpr char kAlias[] = " alias ";

bool IsBareName(const std::string& name) { return !name.empty() && name.find_first_of("\\/:\"") == std::string::npos; }

}  // namespace

std::string ResolveOpenCommand(const std::string& command, const std::string& program_folder,
                               const std::function<bool(const std::string& path)>& exists) {
  if (command.rfind(kOpen, 0) != 0) return command;
  const size_t alias = command.rfind(kAlias);
  // A " alias " found inside the "open " prefix would make the name's length wrap below zero.
  if (alias == std::string::npos || alias < sizeof(kOpen) - 1) return command;
  // The name comes padded with spaces to its fixed width.
  std::string name = command.substr(sizeof(kOpen) - 1, alias - (sizeof(kOpen) - 1));
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return command;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (!IsBareName(name) || name.find(' ') != std::string::npos) return command;
  if (exists(name)) return command;
  const std::string path = program_folder + "\\" + name;
  if (!exists(path)) return command;
  // Example: "open TITLE.MID   alias bgm" with folder C:\Game, file there, becomes open
  // "C:\Game\TITLE.MID" alias bgm, the tail kept from its leading space.
  return kOpen + ("\"" + path + "\"") + command.substr(alias);
}

}  // namespace daxo::win32
