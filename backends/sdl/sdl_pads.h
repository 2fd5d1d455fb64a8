#pragma once
// Game controllers through SDL's game controller interface and its mapping
// database: each pad's buttons and left stick read by their place on the pad, and
// handed to the game as the keys they stand for.
#include <SDL.h>

#include <map>

#include "backends/common/pads.h"
#include "platform/platform.h"

namespace daxo {

class SdlPads {
 public:
  SdlPads() = default;
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Starts SDL's controller support; the pads already plugged in then arrive as
  // events like any other. Without it there are simply no pads.
  void Start();
  // Closes every pad; before SDL itself is shut down.
  void Stop();
  // A controller event (added, removed, button, axis); false for any other event.
  bool Handle(const SDL_Event& e, WindowEvents& events);
  // A key of the keyboard, on its way to the game: false when a pad still holds
  // the key that went up, which then stays down for the game.
  void KeyboardDown(int16_t code) { pads_.KeyboardDown(code); }
  bool KeyboardUp(int16_t code) { return pads_.KeyboardUp(code); }
  bool any() const { return !controllers_.empty(); }
  // The player a pad plays, by its instance id; 0 for none.
  int PlayerOf(SDL_JoystickID id) const { return pads_.PlayerOf(id); }

 private:
  // A pad's buttons and stick as its events told them, one by one, so that a press
  // and its release between two looks are both seen.
  struct Controller {
    SDL_GameController* pad = nullptr;
    bool button[SDL_CONTROLLER_BUTTON_MAX] = {};
    Sint16 left_y = 0;
  };
  void Deliver(const std::vector<KeyChange>& changes, WindowEvents& events);
  static PadControls Held(const Controller& c);

  bool started_ = false;
  std::map<SDL_JoystickID, Controller> controllers_;
  Pads pads_;
};

}  // namespace daxo
