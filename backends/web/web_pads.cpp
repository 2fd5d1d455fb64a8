/*
 * Reads the browser's pads once per frame and turns what they hold into the game's key events. The
 * connect callback only sets `looking_`, and the disconnect callback queues the place in
 * `unplugged_`. `Look` drains that queue, then checks each place in the browser's list: a new or
 * different pad is let go and connected afresh. It maps the buttons and axes through
 * `WebPadControls` and delivers the key changes `pads_` reports. `Release` sends an empty hold for
 * every pad and marks it, so an unchanged hold is not sent again.
 */
#include "backends/web/web_pads.h"

#include <algorithm>
#include <utility>

#include "backends/web/pad_mapping.h"

namespace daxo {
namespace {

void Deliver(const std::vector<KeyChange>& changes, WindowEvents& events) {
  for (const KeyChange& c : changes) {
    if (c.down) {
      events.KeyDown(c.code, 0);
    } else {
      events.KeyUp(c.code, 0);
    }
  }
}

}  // namespace

WebPads::WebPads() {
  // Without the Gamepad API these fail, and there are simply no pads.
  emscripten_set_gamepadconnected_callback(this, EM_TRUE, OnConnected);
  emscripten_set_gamepaddisconnected_callback(this, EM_TRUE, OnDisconnected);
}

// With no user and no callback, the browser stops calling into an object that is gone.
WebPads::~WebPads() {
  emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, nullptr);
}

// The new pad itself is found by its place at the next look.
EM_BOOL WebPads::OnConnected(int, const EmscriptenGamepadEvent*, void* user) {
  static_cast<WebPads*>(user)->looking_ = true;
  return EM_FALSE;
}

// Noted for the next look, which lets the pad go even when another (or the same one
// again) has taken its place meanwhile.
EM_BOOL WebPads::OnDisconnected(int, const EmscriptenGamepadEvent* e, void* user) {
  static_cast<WebPads*>(user)->unplugged_.push_back(static_cast<int>(e->index));
  return EM_FALSE;
}

// A place already free or out of range is skipped, so a pad both announced gone and missing from
// the list sends its key-ups only once.
void WebPads::LetGo(int index, WindowEvents& events) {
  if (index < 0 || index >= static_cast<int>(places_.size())) return;
  Place& place = places_[static_cast<size_t>(index)];
  if (!place.connected) return;
  place = Place{};
  Deliver(pads_.Disconnected(index), events);
}

void WebPads::Look(WindowEvents& events) {
  for (const int index : std::exchange(unplugged_, {})) LetGo(index, events);
  if (!looking_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int listed = std::max(0, emscripten_get_num_gamepads());
  // The list only grows: places past `listed` stay, and are let go below so their keys go up.
  if (static_cast<int>(places_.size()) < listed) places_.resize(static_cast<size_t>(listed));
  for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
    EmscriptenGamepadEvent pad;
    if (i >= listed || emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
      LetGo(i, events);
      continue;
    }
    const std::string identity = WebPadIdentity(pad.id, i);
    Place& place = places_[static_cast<size_t>(i)];
    if (place.connected && place.identity != identity) LetGo(i, events);  // another pad in its place
    if (!place.connected) {
      place.connected = true;
      place.identity = identity;
      pads_.Connected(i, identity);
    }
    // `pressed` has 64 bits, so a pad reporting 70 buttons is read for buttons 0 to 63 only.
    GamepadLook look{pad.mapping, 0, {pad.axis, static_cast<size_t>(std::clamp(pad.numAxes, 0, 64))}};
    for (int b = 0; b < std::clamp(pad.numButtons, 0, 64); ++b)
      if (pad.digitalButton[b]) look.pressed |= uint64_t{1} << b;
    const PadControls held = WebPadControls(look);
    // After a release, a pad still holding what it held then sends nothing until its hold changes.
    if (place.released && held == place.last) continue;
    place.released = false;
    place.last = held;
    Deliver(pads_.Update(i, held), events);
  }
}

void WebPads::Release(WindowEvents& events) {
  for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
    if (!places_[static_cast<size_t>(i)].connected) continue;
    places_[static_cast<size_t>(i)].released = true;
    Deliver(pads_.Update(i, 0), events);
  }
}

}  // namespace daxo
