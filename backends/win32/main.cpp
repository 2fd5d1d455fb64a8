// DAXO for Windows: two fighters, one keyboard.
#include <exception>
#include <string>

#include "backends/win32/win32_platform.h"
#include "core/frame_loop.h"

int main() {
  daxo::Win32Platform sys;
  try {
    daxo::Game game(sys, daxo::Pictures::BuiltIn());
    return daxo::RunForm1(game);
  } catch (const std::exception& e) {
    sys.ReportError(e.what());
  } catch (...) {
    sys.ReportError("unknown error");
  }
  return 1;  // the platform hands the display back as it goes
}
