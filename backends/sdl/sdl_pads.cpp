/*
 * Follows each open game controller's buttons and left stick vertical axis from SDL controller
 * events and turns changes into key presses and releases for the game. Handle opens a pad when it
 * is added and reads its current buttons and stick. It also names the pad by GUID and serial.
 * After every change it recomputes the held controls with Held and hands the key changes from
 * pads_ to Deliver. Start must come before pad events can arrive; Stop closes every pad and quits
 * the subsystem.
 */
#include "backends/sdl/sdl_pads.h"

#include <string>

namespace daxo {

// Stop clears both controllers_ and started_, so a second call does nothing.
SdlPads::~SdlPads() { Stop(); }

void SdlPads::Stop() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c.pad);
  controllers_.clear();
  // Only a Start that succeeded is undone here.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void SdlPads::Start() {
  if (started_) return;
  // Buttons by their place (south, east, west, north), whatever is printed on them.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // A failed start leaves started_ false, so a later Start tries again.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

PadControls SdlPads::Held(const Controller& c) {
  PadControls held = 0;
  // Each pressed button sets one control; a button with no case of its own (Start, the other D-pad
  // directions and so on) counts as kOther.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (!c.button[b]) continue;
    switch (b) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP: held |= Bit(PadControl::kDpadUp); break;
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: held |= Bit(PadControl::kLeftShoulder); break;
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: held |= Bit(PadControl::kRightShoulder); break;
      case SDL_CONTROLLER_BUTTON_X: held |= Bit(PadControl::kWest); break;
      case SDL_CONTROLLER_BUTTON_B: held |= Bit(PadControl::kEast); break;
      case SDL_CONTROLLER_BUTTON_Y: held |= Bit(PadControl::kNorth); break;
      case SDL_CONTROLLER_BUTTON_A: held |= Bit(PadControl::kSouth); break;
      default: held |= Bit(PadControl::kOther); break;
    }
  }
  // On SDL's Y axis up is negative; only a push below kStickUpThreshold counts, and down is never
  // reported.
  if (c.left_y < kStickUpThreshold) held |= Bit(PadControl::kStickUp);
  return held;
}

void SdlPads::Deliver(const std::vector<KeyChange>& changes, WindowEvents& events) {
  for (const KeyChange& c : changes) {
    if (c.down) {
      // Pad keys carry no Shift, Ctrl or Alt state.
      events.KeyDown(c.code, 0);
    } else {
      events.KeyUp(c.code, 0);
    }
  }
}

bool SdlPads::Handle(const SDL_Event& e, WindowEvents& events) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      // A pad that fails to open is ignored, yet the event still counts as handled.
      if (!pad) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (controllers_.count(id)) {
        SDL_GameControllerClose(pad);  // told twice (present at start and added): one is enough
        return true;
      }
      Controller& c = controllers_[id];
      c.pad = pad;
      // Buttons already down when the pad arrives are read here, so they are not missed.
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        c.button[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
      c.left_y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
      // Its kind and, where it has one, its serial number: the same pad plugged in
      // again is known again.
      char guid[33] = {};
      SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(pad)), guid, sizeof guid);
      const char* serial = SDL_GameControllerGetSerial(pad);
      // A pad with no serial is known by its GUID followed by a bare "/".
      pads_.Connected(id, std::string(guid) + "/" + (serial ? serial : ""));
      Deliver(pads_.Update(id, Held(c)), events);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // On a removal event, which is the joystick instance id, the same key controllers_ uses.
      const auto it = controllers_.find(e.cdevice.which);
      if (it == controllers_.end()) return true;
      SDL_GameControllerClose(it->second.pad);
      controllers_.erase(it);
      Deliver(pads_.Disconnected(e.cdevice.which), events);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = controllers_.find(e.cbutton.which);
      // A button number beyond the array is dropped, which keeps the write inside button[].
      if (it == controllers_.end() || e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return true;
      it->second.button[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
      Deliver(pads_.Update(it->first, Held(it->second)), events);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = controllers_.find(e.caxis.which);
      // Every axis but the left stick's vertical one is ignored.
      if (it == controllers_.end() || e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
      it->second.left_y = e.caxis.value;
      Deliver(pads_.Update(it->first, Held(it->second)), events);
      return true;
    }
    default: return false;
  }
}

}  // namespace daxo
