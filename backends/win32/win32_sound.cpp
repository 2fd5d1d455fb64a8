// Sound effects and music commands, with the files found beside the program.
#include <cstdio>
#include <vector>

#include "backends/win32/music_commands.h"
#include "backends/win32/win32_state.h"

namespace daxo {
namespace {

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool Win32Platform::PlaySoundFile(const std::string& name, uint32_t flags) {
  // The name brings its own backslash: the folder and the name are joined as they are.
  return sndPlaySoundA((s_->Folder() + name).c_str(), flags) != FALSE;
}

void Win32Platform::StopSound() { sndPlaySoundA(nullptr, 0); }

uint32_t Win32Platform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  const std::string text = win32::ResolveOpenCommand(command, s_->Folder(), FileExists);
  std::vector<char> buffer(answer_size + 1, '\0');
  const MCIERROR error = mciSendStringA(text.c_str(), answer_size ? buffer.data() : nullptr, answer_size, nullptr);
  if (answer) *answer = buffer.data();
  return error;
}

bool Win32Platform::ExecuteMusicCommand(const std::string& command) {
  const std::string text = win32::ResolveOpenCommand(command, s_->Folder(), FileExists);
  const MCIERROR error = mciSendStringA(text.c_str(), nullptr, 0, nullptr);
  // Told once per command and error, never in a box that stops the game.
  if (error != 0 && s_->failures.FirstTime(command, error)) {
    char reason[256] = "";
    if (!mciGetErrorStringA(error, reason, sizeof(reason))) std::snprintf(reason, sizeof(reason), "error %lu", error);
    s_->Report("music command \"" + command + "\" failed: " + reason);
  }
  return error == 0;
}

}  // namespace daxo
