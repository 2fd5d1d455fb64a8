#pragma once
// XInput from the system, loaded while the game runs instead of linked: a system
// without it simply has no pads. No Windows header leaks from here.
#include <vector>

#include "backends/win32/xinput_polling.h"

namespace daxo::win32 {

class XInputLibrary {
 public:
  // The first of `names` that loads and has XInputGetState: by default the XInput
  // of Windows 8 and later, then the one every Windows since Vista has.
  explicit XInputLibrary(const std::vector<const wchar_t*>& names = {L"xinput1_4.dll", L"xinput9_1_0.dll"});
  ~XInputLibrary();
  XInputLibrary(const XInputLibrary&) = delete;
  XInputLibrary& operator=(const XInputLibrary&) = delete;

  bool loaded() const { return get_state_ != nullptr; }
  // One user index (0..3): true, with `state` filled, when a pad is there.
  bool Read(int user, XInputState& state) const;

 private:
  void* module_ = nullptr;  // HMODULE
  void (*get_state_)() = nullptr;  // XInputGetState, cast back where it is called
};

}  // namespace daxo::win32
