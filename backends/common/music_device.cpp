/*
 * Interprets the game's textual music commands over a MusicPlayer. Send splits a command into
 * words; open is handled first because it sets the alias, and every other command must name that
 * alias as its second word. Only one piece is open at a time, and close clears the alias.
 * SendCommand and ExecuteCommand both wrap Send: one trims the answer to a buffer size, the other
 * reports each distinct failure once through the FailureLog.
 */
#include "backends/common/music_device.h"

#include <sys/stat.h>

#include "platform/words.h"

namespace daxo {
namespace {

// True only for an existing regular file; a directory or a failed stat gives false.
bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

MusicDevice::MusicDevice(MusicPlayer& player, Locate locate) : player_(player), locate_(std::move(locate)) {}

MusicDevice::MusicDevice(MusicPlayer& player, std::vector<std::string> folders)
    : MusicDevice(player, [folders = std::move(folders)](const std::string& name) {
        // A name holding a slash is taken as a path and checked as is, with no folder search.
        if (name.find('/') != std::string::npos) return IsFile(name) ? name : std::string();
        for (const std::string& folder : folders) {
          // An empty folder entry tries the name as given; the first folder holding the file wins.
          const std::string path = folder.empty() ? name : folder + "/" + name;
          if (IsFile(path)) return path;
        }
        return std::string();
      }) {}

uint32_t MusicDevice::Send(const std::string& command, std::string* answer) {
  // Cleared up front, so the answer is empty on every error and for commands with no reply.
  if (answer) answer->clear();
  const std::vector<std::string> w = SplitWords(command);
  if (w.empty()) return mci_error::kUnrecognizedCommand;
  const std::string& verb = w[0];

  if (verb == "open") {
    // open NAME alias ALIAS
    if (w.size() != 4 || w[2] != "alias") return mci_error::kMissingParameter;
    // A second open while an alias is open is refused; close must come first.
    if (!alias_.empty()) return mci_error::kDuplicateAlias;
    const std::string path = locate_(w[1]);
    if (path.empty() || !player_.Load(path)) return mci_error::kFileNotFound;
    // The alias is kept only after the file is found and loaded, so a failed open leaves nothing
    // open.
    alias_ = w[3];
    return 0;
  }
  if (w.size() < 2) return mci_error::kMissingParameter;
  // With nothing open, any non-open command gives kInvalidDeviceName.
  if (alias_.empty() || w[1] != alias_) return mci_error::kInvalidDeviceName;

  // A trailing "notify" is accepted and changes nothing here.
  if (verb == "play" && (w.size() == 2 || (w.size() == 3 && w[2] == "notify"))) {
    return player_.Play() ? 0 : mci_error::kDeviceNotReady;
  }
  if (verb == "status" && w.size() == 3 && w[2] == "mode") {
    if (answer) *answer = player_.Playing() ? "playing" : "stopped";
    return 0;
  }
  if (verb == "seek" && w.size() == 4 && w[2] == "to" && w[3] == "start") {
    // Stopping first means the next play starts from the beginning.
    player_.Stop();
    player_.Rewind();
    return 0;
  }
  if (verb == "stop" && w.size() == 2) {
    player_.Stop();
    return 0;
  }
  if (verb == "close" && w.size() == 2) {
    player_.Stop();
    player_.Unload();
    alias_.clear();
    return 0;
  }
  return mci_error::kUnrecognizedCommand;
}

uint32_t MusicDevice::SendCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  const uint32_t result = Send(command, answer);
  // Leaves room for the terminating zero: an answer_size of 5 cuts "playing" to "play", while 8
  // keeps it whole; an answer_size of 0 leaves the answer uncut.
  if (answer && answer_size > 0 && answer->size() >= answer_size) answer->resize(answer_size - 1);
  return result;
}

bool MusicDevice::ExecuteCommand(const std::string& command, const std::function<void(const std::string&)>& report) {
  const uint32_t result = Send(command, nullptr);
  if (result == 0) return true;
  // Only the first failure of this exact command text with this error is reported; later ones just
  // return false.
  if (told_.FirstTime(command, result)) report("music command \"" + command + "\" failed: " + ErrorText(result));
  return false;
}

std::string MusicDevice::ErrorText(uint32_t error) {
  switch (error) {
    case mci_error::kUnrecognizedCommand: return "unrecognized command";
    case mci_error::kInvalidDeviceName: return "no such device is open";
    case mci_error::kFileNotFound: return "file not found or unreadable";
    case mci_error::kDeviceNotReady: return "the device cannot play";
    case mci_error::kMissingParameter: return "missing or wrong parameter";
    case mci_error::kDuplicateAlias: return "alias already in use";
    // Unknown numbers show as "error N".
    default: return "error " + std::to_string(error);
  }
}

}  // namespace daxo
