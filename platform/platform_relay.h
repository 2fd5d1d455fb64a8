#pragma once
// A platform that hands every call on to another: the base of the layers a program
// puts between the game and its system (playing a recording, writing one down), each
// overriding only the calls it looks at.
#include <string>

#include "platform/platform.h"

namespace daxo {

class PlatformRelay : public Platform {
 public:
  explicit PlatformRelay(Platform& system) : sys_(system) {}

  uint32_t Milliseconds() override { return sys_.Milliseconds(); }
  void CreateMainWindow(const Image& icon, Surface& pic) override { sys_.CreateMainWindow(icon, pic); }
  void ShowWindow() override { sys_.ShowWindow(); }
  void UnloadWindow() override { sys_.UnloadWindow(); }
  void ProcessMessages(WindowEvents& events) override { sys_.ProcessMessages(events); }
  void WaitMessage(uint32_t timeout_ms) override { sys_.WaitMessage(timeout_ms); }
  bool WaitMessageOr(uint32_t timeout_ms, intptr_t handle) override { return sys_.WaitMessageOr(timeout_ms, handle); }
  void SetKeyMap(const KeyMap& map) override { sys_.SetKeyMap(map); }
  void SetOverlay(StageOverlay* overlay) override { sys_.SetOverlay(overlay); }
  [[noreturn]] void EndProcess(int status) override {
    sys_.EndProcess(status);
    throw ProcessExit{status};  // not reached: the platform ends the process
  }
  bool AnotherInstanceRunning() override { return sys_.AnotherInstanceRunning(); }
  std::string ProgramFolder() override { return sys_.ProgramFolder(); }
  void ReportError(const std::string& message) override { sys_.ReportError(message); }
  int32_t ScreenCaps(int index) override { return sys_.ScreenCaps(index); }
  int32_t EnumDisplayMode(int32_t mode_number, DisplaySettings& record) override {
    return sys_.EnumDisplayMode(mode_number, record);
  }
  int32_t ChangeDisplayMode(const DisplaySettings& record, uint32_t flags) override {
    return sys_.ChangeDisplayMode(record, flags);
  }
  int32_t ShowMouseCursor(bool show) override { return sys_.ShowMouseCursor(show); }
  bool PlaySoundFile(const std::string& name, uint32_t flags) override { return sys_.PlaySoundFile(name, flags); }
  void StopSound() override { sys_.StopSound(); }
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override {
    return sys_.SendMusicCommand(command, answer, answer_size);
  }
  bool ExecuteMusicCommand(const std::string& command) override { return sys_.ExecuteMusicCommand(command); }
  double Rnd() override { return sys_.Rnd(); }

 protected:
  Platform& sys_;
};

}  // namespace daxo
