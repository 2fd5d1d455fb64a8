// DAXO for Windows: two fighters, one keyboard.
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_stats.h"
#include "app/options.h"
#include "app/session.h"
#include "app/settings.h"
#include "backends/win32/win32_platform.h"
#include "core/frame_loop.h"

// Last: the system's macros must not meet the game's names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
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
  using Clock = std::chrono::steady_clock;

  // A mistake on the command line ends here, before any window opens.
  const std::vector<std::string> args = Arguments();
  const std::vector<std::string_view> views(args.begin(), args.end());
  const daxo::app::Command command = daxo::app::ParseCommandLine(views);
  if (command.exit_status) {
    Tell(command.out, STD_OUTPUT_HANDLE, stdout, MB_ICONINFORMATION);
    Tell(command.err, STD_ERROR_HANDLE, stderr, MB_ICONERROR);
    return *command.exit_status;
  }

  // Files named on the command line are opened, and a recording to play is read,
  // before any window: a mistake there ends the program here too.
  daxo::app::SessionFiles files;
  try {
    files = daxo::app::OpenSessionFiles(command.options);
  } catch (const daxo::app::SessionError& e) {
    Tell(std::string("daxo: ") + e.what() + "\n", STD_ERROR_HANDLE, stderr, MB_ICONERROR);
    return 2;
  }
  for (const std::string& warning : files.warnings)
    Tell("daxo: warning: " + warning + "\n", STD_ERROR_HANDLE, stderr, MB_ICONWARNING);

  daxo::app::FrameStats stats;
  int status = 1;
  {
    daxo::Win32Platform sys;
    try {
      // Full screen or a window: as the player last chose with Alt+Enter, unless the
      // command line says otherwise for this run.
      const std::string settings_path = daxo::app::SettingsPath();
      daxo::app::Settings settings;
      daxo::app::LoadSettings(settings_path, settings);
      sys.SetWindowed(command.options.window.value_or(settings.window), [settings_path](bool windowed) {
        daxo::app::SaveSettings(settings_path, daxo::app::Settings{windowed});
      });
      daxo::app::Session session(sys, std::move(files), [&sys] {
        return std::vector<std::string>{
            std::string("display: Windows, ") + (sys.windowed() ? "in a window" : "full screen"),
            "sound: the system's wave player and MIDI sequencer"};
      });
      daxo::Game game(session, daxo::Pictures::BuiltIn());
      if (command.options.stats) {
        game.after_branch = [&](const std::string& mode) { stats.AddPass(Clock::now(), mode, game.state.WAITMS); };
      }
      session.Attach(game);
      status = daxo::RunForm1(game);
      session.Finish(status);
    } catch (const std::exception& e) {
      sys.ReportError(e.what());
    } catch (...) {
      sys.ReportError("unknown error");
    }
  }  // the platform hands the display back as it goes
  // For a report of stutter: `daxo.exe --stats 2> report.txt`.
  if (command.options.stats && HasOutput(STD_ERROR_HANDLE)) std::fputs(stats.Summary(std::nullopt).c_str(), stderr);
  return status;
}
