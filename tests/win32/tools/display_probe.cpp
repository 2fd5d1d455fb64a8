// Test helper for the Wine smoke test: runs inside a virtual desktop and tells its
// display mode, around a run of the program.
//   daxo_display_probe mode              prints the current mode, WxHxBITS
//   daxo_display_probe close             asks the game's window to close, as the
//                                        taskbar or the system would
//   daxo_display_probe window            tells the game's window: "caption" or "bare",
//                                        then its client area on the desktop, X Y W H
//   daxo_display_probe resize W H        gives the game's window a client area of W x H,
//                                        at the desktop's top-left corner, as a player would
//   daxo_display_probe title             prints the game window's title
//   daxo_display_probe run LOG PROGRAM [ARG]...
//                                        runs PROGRAM and writes to LOG: "before MODE",
//                                        "exit STATUS", "after MODE"
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string CurrentMode() {
  DEVMODEA dm{};
  dm.dmSize = sizeof(dm);
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm)) return "unknown";
  return std::to_string(dm.dmPelsWidth) + "x" + std::to_string(dm.dmPelsHeight) + "x" + std::to_string(dm.dmBitsPerPel);
}

// By its class alone: online, the title tells what is going on.
HWND GameWindow() { return FindWindowA("DaxoForm1", nullptr); }

void Log(FILE* log, const std::string& line) {
  std::fprintf(log, "%s\n", line.c_str());
  std::fflush(log);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "mode") {
    std::printf("%s\n", CurrentMode().c_str());
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "close") {
    HWND window = GameWindow();
    if (!window) {
      std::fprintf(stderr, "no DAXO window\n");
      return 1;
    }
    return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (argc == 2 && std::string(argv[1]) == "window") {
    HWND window = GameWindow();
    if (!window || !IsWindowVisible(window)) return 1;
    const bool caption = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%s %ld %ld %ld %ld\n", caption ? "caption" : "bare", origin.x, origin.y, client.right, client.bottom);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "title") {
    HWND window = GameWindow();
    char title[256] = "";
    if (!window || !GetWindowTextA(window, title, sizeof title)) return 1;
    std::printf("%s\n", title);
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "resize") {
    HWND window = GameWindow();
    if (!window) return 1;
    RECT outer{0, 0, std::atoi(argv[2]), std::atoi(argv[3])};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    return SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER) ? 0
                                                                                                                 : 1;
  }
  if (argc < 4 || std::string(argv[1]) != "run") {
    std::fprintf(stderr,
                 "usage: daxo_display_probe mode | close | window | resize W H | title | run LOG PROGRAM [ARG]...\n");
    return 2;
  }
  FILE* log = std::fopen(argv[2], "wb");  // plain newlines for the shell script
  if (!log) return 3;
  Log(log, "before " + CurrentMode());
  std::string command = std::string("\"") + argv[3] + "\"";
  for (int i = 4; i < argc; ++i) command += std::string(" ") + argv[i];  // plain options, no quoting needed
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Log(log, "cannot start " + std::string(argv[3]) + ": error " + std::to_string(GetLastError()));
    return 4;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  Log(log, "exit " + std::to_string(status));
  Log(log, "after " + CurrentMode());
  std::fclose(log);
  return 0;
}
