/*
 * Loads an XInput library at run time and keeps its XInputGetState entry. Read copies each state
 * that entry returns into the XInputState the polling code uses. The constructor tries the names
 * in order and keeps the first that has the entry, and the destructor frees that module. Read
 * fails whenever nothing was loaded.
 */
#include "backends/win32/xinput_pads.h"

#include "backends/win32/windows_api.h"

namespace daxo::win32 {
namespace {

// XINPUT_STATE as XInputGetState fills it; written out here so that no XInput
// header or import library is needed.
struct XInputStateRecord {
  DWORD dwPacketNumber;
  WORD wButtons;
  BYTE bLeftTrigger;
  BYTE bRightTrigger;
  SHORT sThumbLX;
  SHORT sThumbLY;
  SHORT sThumbRX;
  SHORT sThumbRY;
};
static_assert(sizeof(XInputStateRecord) == 16, "XINPUT_STATE is 16 bytes");

using GetStateFunction = DWORD(WINAPI*)(DWORD user, XInputStateRecord* state);

}  // namespace

XInputLibrary::XInputLibrary(const std::vector<const wchar_t*>& names) {
  for (const wchar_t* name : names) {
    // A library that loads but lacks the entry is freed at once, so at most one module is ever
    // held; if no name works, both members stay null.
    HMODULE module = LoadLibraryW(name);
    if (!module) continue;
    FARPROC get_state = GetProcAddress(module, "XInputGetState");
    if (!get_state) {
      FreeLibrary(module);
      continue;
    }
    module_ = module;
    get_state_ = reinterpret_cast<void (*)()>(get_state);
    return;
  }
}

XInputLibrary::~XInputLibrary() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

bool XInputLibrary::Read(int user, XInputState& state) const {
  // User indexes outside 0..3 are refused before the call is made.
  if (!get_state_ || user < 0 || user >= XInputPolling::kUsers) return false;
  XInputStateRecord record{};
  if (reinterpret_cast<GetStateFunction>(get_state_)(static_cast<DWORD>(user), &record) != ERROR_SUCCESS) return false;
  state.dwPacketNumber = record.dwPacketNumber;
  state.Gamepad.wButtons = record.wButtons;
  state.Gamepad.bLeftTrigger = record.bLeftTrigger;
  state.Gamepad.bRightTrigger = record.bRightTrigger;
  state.Gamepad.sThumbLX = record.sThumbLX;
  state.Gamepad.sThumbLY = record.sThumbLY;
  state.Gamepad.sThumbRX = record.sThumbRX;
  state.Gamepad.sThumbRY = record.sThumbRY;
  return true;
}

}  // namespace daxo::win32
