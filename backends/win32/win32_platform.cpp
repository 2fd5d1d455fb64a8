// The platform's life and what belongs to no other piece: the clock, the single
// instance, the program's folder, errors, the cursor and the random numbers.
#include "backends/win32/win32_platform.h"

#include <cstdio>

#include "backends/win32/win32_state.h"

namespace daxo {
namespace {

void DefaultReport(const std::string& message) {
  std::fprintf(stderr, "daxo: %s\n", message.c_str());
  std::fflush(stderr);
  OutputDebugStringA(("daxo: " + message + "\n").c_str());
}

}  // namespace

void Win32Platform::State::Report(const std::string& message) const {
  if (options.report) {
    options.report(message);
  } else {
    DefaultReport(message);
  }
}

const std::string& Win32Platform::State::Folder() {
  if (folder.empty()) {
    std::vector<char> path(MAX_PATH);
    for (;;) {
      const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n == 0) break;
      if (n < path.size()) {
        folder.assign(path.data(), n);
        break;
      }
      path.resize(path.size() * 2);
    }
    const size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? "." : folder.substr(0, cut);
  }
  return folder;
}

Win32Platform::Win32Platform() : Win32Platform(Options{}) {}

Win32Platform::Win32Platform(Options options) : s_(std::make_unique<State>(std::move(options))) {
  // Millisecond sleeps and clock steps instead of the default 15.6 ms ones.
  s_->timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;
  win32::AddRestoreHooks();
}

Win32Platform::~Win32Platform() {
  UnloadWindow();
  // Left without the game's own restore (an error on the way out): the user's
  // display comes back all the same.
  s_->RestoreDesktop();
  win32::RemoveRestoreHooks();
  if (s_->icon) DestroyIcon(s_->icon);
  if (s_->mutex) CloseHandle(s_->mutex);
  if (s_->timer_period) timeEndPeriod(1);
}

uint32_t Win32Platform::Milliseconds() { return timeGetTime(); }

bool Win32Platform::AnotherInstanceRunning() {
  if (!s_->instance_checked) {
    s_->instance_checked = true;
    s_->mutex = CreateMutexA(nullptr, FALSE, s_->options.instance_name.c_str());
    // No mutex to be had: better to run than to refuse.
    s_->another_instance = s_->mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (s_->another_instance) {
      CloseHandle(s_->mutex);
      s_->mutex = nullptr;
    }
  }
  return s_->another_instance;
}

std::string Win32Platform::ProgramFolder() { return s_->Folder(); }

void Win32Platform::ReportError(const std::string& message) {
  s_->Report(message);
  // Started from the desktop, nobody reads standard error: say it in a box.
  const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
  if (s_->options.error_box && (error_output == nullptr || error_output == INVALID_HANDLE_VALUE))
    MessageBoxA(nullptr, message.c_str(), win32::kTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int32_t Win32Platform::ShowMouseCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

double Win32Platform::Rnd() { return s_->random.Next(); }

void Win32Platform::SetKeyMap(const KeyMap& map) { s_->keyboard.SetMap(map); }

void Win32Platform::SetOverlay(StageOverlay* overlay) { s_->overlay.Set(overlay); }

}  // namespace daxo
