// The music device's command interpreter, fed one command a line, over a player that
// checks it is only ever asked what makes sense: a piece loaded when none is, and
// played, looked at, stopped or closed only while one is.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/common/music_device.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

class CheckingPlayer : public daxo::MusicPlayer {
 public:
  bool Load(const std::string& path) override {
    Check(!loaded_);
    // A piece that cannot be read, to reach the device's answer to that too.
    loaded_ = path.find("GAME") == std::string::npos;
    return loaded_;
  }
  void Unload() override {
    Check(loaded_);
    loaded_ = playing_ = false;
  }
  bool Play() override {
    Check(loaded_);
    return playing_ = true;
  }
  bool Playing() override {
    Check(loaded_);
    return playing_;
  }
  void Stop() override {
    Check(loaded_);
    playing_ = false;
  }
  void Rewind() override { Check(loaded_); }

 private:
  bool loaded_ = false;
  bool playing_ = false;
};

// A folder holding the game's two pieces, for "open" to find; gone when the fuzzer ends.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("daxo-fuzz-music-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
    std::ofstream(path / "TITLE.MID") << "MThd";
    std::ofstream(path / "GAME.MID") << "MThd";
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  const fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckingPlayer player;
  static const Folder folder;
  daxo::MusicDevice device(player, {folder.path.string()});
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string answer = "unset";
    const uint32_t error = device.Send(text.substr(start, end - start), &answer);
    Check(error == 0 || !daxo::MusicDevice::ErrorText(error).empty());
    Check(answer.empty() || ((answer == "playing" || answer == "stopped") && error == 0));
    start = end + 1;
  }
  return 0;
}
