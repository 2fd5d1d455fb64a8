#pragma once
// Game controllers through the browser's Gamepad API, looked at from the frame loop:
// the browser sends no event for a press, so each look reads every pad's buttons and
// left stick, and hands the changes to the game as the keys they stand for.
#include <emscripten/html5.h>

#include <vector>

#include "backends/common/pads.h"
#include "platform/platform.h"

namespace daxo {

class WebPads {
 public:
  WebPads();
  ~WebPads();
  WebPads(const WebPads&) = delete;
  WebPads& operator=(const WebPads&) = delete;

  // One look at the pads: those come and gone, and what each holds now.
  void Look(WindowEvents& events);
  // The page lost the keyboard: what the pads hold is let go, as the keys are, for
  // nobody may be watching. Each acts again at its next change.
  void Release(WindowEvents& events);
  // A key of the keyboard, on its way to the game: false when a pad still holds the
  // key that went up, which then stays down for the game.
  void KeyboardDown(int16_t code) { pads_.KeyboardDown(code); }
  bool KeyboardUp(int16_t code) { return pads_.KeyboardUp(code); }

 private:
  // A place in the browser's list of pads; the place is the pad's id in `pads_`.
  struct Place {
    bool connected = false;
    std::string identity;
    PadControls last = 0;  // as last seen
    bool released = false;  // let go: `last` counts for nothing until it changes
  };
  static EM_BOOL OnConnected(int, const EmscriptenGamepadEvent* e, void* user);
  static EM_BOOL OnDisconnected(int, const EmscriptenGamepadEvent* e, void* user);
  void LetGo(int index, WindowEvents& events);

  // The browser lists a pad only after announcing it, so until the first one comes
  // the page asks nothing at each look.
  bool looking_ = false;
  std::vector<int> unplugged_;  // announced gone since the last look
  std::vector<Place> places_;
  Pads pads_;
};

}  // namespace daxo
