// DAXO: two fighters, one keyboard. The Linux program, on SDL.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_program.h"
#include "app/run_game.h"
#include "backends/sdl/sdl_platform.h"
#include "backends/udp/udp_link.h"
#ifdef DAXO_ROOMS
#include "backends/webrtc/room_link.h"
#endif

int main(int argc, char** argv) {
  // The fields are, in order: opening a UDP port, resolving a name, listing local addresses, a
  // slot left empty here, and IsLocalName.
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
  // Built with DAXO_ROOMS, each room request gets its own RoomLink; without it, no room opener is
  // set.
  network.open_room = [](const daxo::RoomRequest& request) -> std::unique_ptr<daxo::DatagramLink> {
    return std::make_unique<daxo::RoomLink>(request);
  };
#endif
  // `ended` is left empty; RunGame checks it before each call, so nothing more happens at exit.
  daxo::app::Program program =
      daxo::app::DesktopProgram({
                                    [](const std::string& text) { std::fputs(text.c_str(), stdout); },
                                    [](const std::string& text) { std::fputs(text.c_str(), stderr); },
                                    {},
                                },
                                std::move(network));
  program.make_platform = [](const daxo::app::DisplayChoice& display) {
    auto sdl = std::make_unique<daxo::SdlPlatform>();
    sdl->SetWindowed(display.windowed, display.remember);
    // The raw pointer stays valid in the three lambdas: moving the unique_ptr does not move the
    // SdlPlatform it owns.
    daxo::SdlPlatform* sys = sdl.get();
    return daxo::app::ProgramPlatform{std::move(sdl), [sys] { return sys->Describe(); },
                                      [sys] { return sys->first_present(); },
                                      [sys](const std::string& status) { sys->SetStatus(status); }};
  };
  // Skips argv[0], since parse reads only the arguments after the program's name. The views point
  // into argv.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return daxo::app::RunGame(args, program);
}
