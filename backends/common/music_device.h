#pragma once
// The music device behind the game's string commands: a small interpreter for
// exactly the commands the game sends, over a player that does the playing. Every
// platform without a system music interface of its own (SDL, the browser, the
// virtual one) answers through this one, so they all answer alike.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/common/failure_log.h"

namespace daxo {

// Plays one piece at a time: the synthesizer on the desktop, the page in the browser,
// a simulated piece in the virtual platform.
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
  // Where the file an open command names is: its path, or empty when there is none.
  using Locate = std::function<std::string(const std::string& name)>;

  MusicDevice(MusicPlayer& player, Locate locate);
  // A bare file name is looked up in each folder in turn.
  MusicDevice(MusicPlayer& player, std::vector<std::string> folders);

  // Runs one command; 0 = success, otherwise an error number. `answer` (may be null)
  // receives the reply of "status ... mode": "playing" or "stopped".
  uint32_t Send(const std::string& command, std::string* answer);

  // The platform's two music calls. The first cuts the answer to fit a buffer of
  // `answer_size` characters with its terminating zero. The second tells `report` of
  // a failure, once for each command and error, never holding up the game.
  uint32_t SendCommand(const std::string& command, std::string* answer, uint32_t answer_size);
  bool ExecuteCommand(const std::string& command, const std::function<void(const std::string&)>& report);

  static std::string ErrorText(uint32_t error);

 private:
  MusicPlayer& player_;
  Locate locate_;
  std::string alias_;  // empty: nothing open
  FailureLog told_;
};

}  // namespace daxo
