#include "net/rules_hash.h"

#include "core/frame_loop.h"
#include "net/input.h"
#include "net/state_history.h"

namespace daxo::net {
namespace {

// No devices at all: the rules only.
class Quiet : public Platform {
 public:
  uint32_t Milliseconds() override { return 0; }
  void CreateMainWindow(const Image&, Surface&) override {}
  void ShowWindow() override {}
  void UnloadWindow() override {}
  void ProcessMessages(WindowEvents&) override {}
  void WaitMessage(uint32_t) override {}
  [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
  bool AnotherInstanceRunning() override { return false; }
  std::string ProgramFolder() override { return ""; }
  void ReportError(const std::string&) override {}
  int32_t ScreenCaps(int) override { return 0; }
  int32_t EnumDisplayMode(int32_t, DisplaySettings&) override { return 0; }
  int32_t ChangeDisplayMode(const DisplaySettings&, uint32_t) override { return 0; }
  int32_t ShowMouseCursor(bool) override { return 0; }
  bool PlaySoundFile(const std::string&, uint32_t) override { return true; }
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t) override {
    if (answer && command.rfind("status", 0) == 0) *answer = "playing";
    return 0;
  }
  bool ExecuteMusicCommand(const std::string&) override { return true; }
  double Rnd() override { return 0; }
};

// The keys of the match: both fighters jump, fire every kind of missile and let go,
// each to its own rhythm, so that missiles fly, curve, hit and miss.
PassInputs KeysAt(int pass) {
  PassInputs in;
  if (pass == 3) in.p1.bits = PassInput::kAnyDown;  // starts the match
  for (int player = 1; player <= 2; ++player) {
    const int beat = player == 1 ? 23 : 29;
    const int column = (pass / beat + player) % 4;
    if (pass % beat == 0) in.of(player).bits |= PassInput::Down(column) | PassInput::kAnyDown;
    if (pass % beat == beat / 2) in.of(player).bits |= PassInput::Up(column);
  }
  return in;
}

}  // namespace

uint64_t RulesHash() {
  Quiet quiet;
  StateHistory history(quiet);
  Game g(history, Pictures::BuiltIn());
  history.Attach(g);
  g.Pic.Hold(true);  // the rules, not the pictures
  g.state.MODE = Mode::kTitleIn;
  uint64_t hash = 0;
  constexpr int kPasses = 900;
  for (int pass = 1; pass <= kPasses; ++pass) {
    history.RunNew(pass, [](int p, WindowEvents& handlers) { Deliver(KeysAt(p), handlers); });
    hash = hash * 0x100000001B3ULL ^ history.HashAfter(pass);
  }
  return hash;
}

}  // namespace daxo::net
