#pragma once
// The music device behind the game's string commands: a small interpreter for
// exactly the commands the game sends, over a player that does the playing.
#include <cstdint>
#include <string>
#include <vector>

namespace daxo {

// Plays one piece at a time. The SDL2_mixer player is the real one; tests use a fake.
class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual bool Load(const std::string& path) = 0;  // false: missing or unreadable
  virtual void Unload() = 0;
  virtual bool Play() = 0;  // from the current position; false if it cannot play
  virtual bool Playing() = 0;
  virtual void Stop() = 0;
  virtual void Rewind() = 0;  // the next Play starts from the beginning
};

// Error numbers, as the game's original music interface numbers them.
namespace mci_error {
constexpr uint32_t kUnrecognizedCommand = 261;
constexpr uint32_t kInvalidDeviceName = 263;
constexpr uint32_t kFileNotFound = 275;
constexpr uint32_t kDeviceNotReady = 276;
constexpr uint32_t kMissingParameter = 273;
constexpr uint32_t kDuplicateAlias = 289;
}  // namespace mci_error

class MusicDevice {
 public:
  // A bare file name is looked up in each folder in turn.
  MusicDevice(MusicPlayer& player, std::vector<std::string> folders);

  // Runs one command; 0 = success, otherwise an error number. `answer` (may be null)
  // receives the reply of "status ... mode": "playing" or "stopped".
  uint32_t Send(const std::string& command, std::string* answer);

  static std::string ErrorText(uint32_t error);

 private:
  std::string Find(const std::string& name) const;

  MusicPlayer& player_;
  std::vector<std::string> folders_;
  std::string alias_;  // empty: nothing open
};

}  // namespace daxo
