// DAXO: two fighters, one keyboard. The Windows program.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_program.h"
#include "app/run_game.h"
#include "backends/udp/udp_link.h"
#ifdef DAXO_ROOMS
#include "backends/webrtc/room_link.h"
#endif
#include "backends/win32/win32_platform.h"

// Last: the system's macros must not meet the game's names.
#include "backends/win32/windows_api.h"
// The rest need windows.h first.
#include <shellapi.h>

namespace {

// The arguments after the program's name, in UTF-8 whatever the system's code page.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the terminating zero
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

bool HasOutput(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// A window program has no console: text meant for one goes where it is read, to the
// output it was started with, or else into a box.
void Tell(const std::string& text, DWORD which, FILE* stream, UINT icon) {
  if (text.empty()) return;
  if (HasOutput(which)) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
  } else {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
    MessageBoxW(nullptr, wide.c_str(), L"DAXO", MB_OK | icon | MB_SETFOREGROUND);
  }
}

}  // namespace

int main() {
  daxo::app::Network network{
      [](uint16_t port, std::string& error) -> std::unique_ptr<daxo::DatagramLink> {
        return daxo::UdpLink::Open(port, error);
      },
      daxo::Resolve,
      daxo::LocalAddresses,
      {},
      daxo::IsLocalName,
  };
#ifdef DAXO_ROOMS
  network.open_room = [](const daxo::RoomRequest& request) -> std::unique_ptr<daxo::DatagramLink> {
    return std::make_unique<daxo::RoomLink>(request);
  };
#endif
  daxo::app::Program program = daxo::app::DesktopProgram(
      {
          [](const std::string& text) { Tell(text, STD_OUTPUT_HANDLE, stdout, MB_ICONINFORMATION); },
          [](const std::string& text) {
            // The frame report (--stats) goes only where it is read: `daxo.exe --stats 2> report.txt`.
            if (!text.starts_with("daxo: ")) {
              if (HasOutput(STD_ERROR_HANDLE)) Tell(text, STD_ERROR_HANDLE, stderr, MB_ICONINFORMATION);
              return;
            }
            Tell(text, STD_ERROR_HANDLE, stderr, text.starts_with("daxo: warning: ") ? MB_ICONWARNING : MB_ICONERROR);
          },
          {},
      },
      std::move(network));
  program.make_platform = [](const daxo::app::DisplayChoice& display) {
    auto win32 = std::make_unique<daxo::Win32Platform>();
    win32->SetWindowed(display.windowed, display.remember);
    daxo::Win32Platform* sys = win32.get();
    return daxo::app::ProgramPlatform{
        std::move(win32),
        [sys] {
          return std::vector<std::string>{
              std::string("display: Windows, ") + (sys->windowed() ? "in a window" : "full screen"),
              "sound: the system's wave player and MIDI sequencer"};
        },
        {},
        [sys](const std::string& status) { sys->SetStatus(status); }};
  };
  const std::vector<std::string> args = Arguments();
  const std::vector<std::string_view> views(args.begin(), args.end());
  return daxo::app::RunGame(views, program);
}
