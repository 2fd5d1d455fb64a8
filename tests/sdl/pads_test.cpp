// Game controllers on the real platform: SDL's virtual pads, plugged in, pressed and
// pulled out while the game's window takes its messages, and what the game's key
// handlers hear of it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/sdl_platform.h"

namespace daxo {
namespace {

// What reaches the key handlers, as script lines ("down S").
struct Heard : WindowEvents {
  void KeyDown(int16_t key, int16_t) override { lines.push_back("down " + Name(key)); }
  void KeyUp(int16_t key, int16_t) override { lines.push_back("up " + Name(key)); }
  void CloseRequested() override { lines.push_back("close"); }
  static std::string Name(int16_t key) { return key == ' ' ? "Space" : std::string(1, static_cast<char>(key)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sys_.ScreenCaps(kHorzRes);  // opens the display, as the game's first call does
    Pump();
  }
  void TearDown() override {
    for (SDL_Joystick* j : open_) SDL_JoystickClose(j);
  }

  // Plugs in a pad of the given kind; returns its device for the presses.
  SDL_Joystick* Plug(Uint16 product) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1234;
    desc.product_id = product;
    desc.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(device);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    open_.push_back(j);
    return j;
  }
  void Unplug(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    std::erase(open_, j);
    SDL_JoystickClose(j);
  }
  static void Press(SDL_Joystick* j, SDL_GameControllerButton b, bool down = true) {
    SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
  }
  static void Stick(SDL_Joystick* j, Sint16 y) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, y); }
  // One batch of the frame wait.
  Lines Pump() {
    sys_.ProcessMessages(heard_);
    return heard_.Take();
  }

  SdlPlatform sys_;
  Heard heard_;
  std::vector<SDL_Joystick*> open_;
};

TEST_F(Pads, EachControlIsItsPlayersKey) {
  SDL_Joystick* one = Plug(1);
  SDL_Joystick* two = Plug(2);
  EXPECT_EQ(Pump(), Lines{});  // plugged in: nothing pressed yet
  struct Row {
    SDL_GameControllerButton button;
    const char* one;
    const char* two;
  };
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Q", "O"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Q", "O"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Q", "O"},
      {SDL_CONTROLLER_BUTTON_X, "S", "J"},
      {SDL_CONTROLLER_BUTTON_B, "S", "J"},
      {SDL_CONTROLLER_BUTTON_Y, "A", "K"},
      {SDL_CONTROLLER_BUTTON_A, "Z", "M"},
      {SDL_CONTROLLER_BUTTON_START, "Space", "Space"},
      {SDL_CONTROLLER_BUTTON_BACK, "Space", "Space"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Space", "Space"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(r.button));
    for (SDL_Joystick* pad : {one, two}) {
      const std::string key = pad == one ? r.one : r.two;
      Press(pad, r.button);
      EXPECT_EQ(Pump(), Lines{"down " + key});
      Press(pad, r.button, false);
      EXPECT_EQ(Pump(), Lines{"up " + key});
    }
  }
}

TEST_F(Pads, TheStickCountsPastHalfWayUp) {
  SDL_Joystick* one = Plug(1);
  Pump();
  struct Step {
    Sint16 y;
    Lines heard;
  };
  const Step steps[] = {{-16000, {}},       {-16384, {}}, {-16385, {"down Q"}}, {-32768, {}}, {-20000, {}},
                        {-16384, {"up Q"}}, {32767, {}},  {-30000, {"down Q"}}, {0, {"up Q"}}};
  for (const Step& s : steps) {
    Stick(one, s.y);
    EXPECT_EQ(Pump(), s.heard) << s.y;
  }
}

// A key stays down for the game while anything holds it: the keyboard's key, or a
// second control of the same pad.
TEST_F(Pads, AKeyIsLetGoWhenNothingHoldsIt) {
  SDL_Joystick* one = Plug(1);
  Pump();
  auto key = [this](Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  };
  // Pad first, keyboard last.
  Press(one, SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(Pump(), Lines{"down S"});
  key(SDL_KEYDOWN, SDLK_s);
  EXPECT_EQ(Pump(), Lines{"down S"});  // the keyboard's own press goes through as always
  Press(one, SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(Pump(), Lines{});
  key(SDL_KEYUP, SDLK_s);
  EXPECT_EQ(Pump(), Lines{"up S"});
  // Keyboard first, pad last.
  key(SDL_KEYDOWN, SDLK_s);
  Press(one, SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(Pump(), Lines{"down S"});
  key(SDL_KEYUP, SDLK_s);
  EXPECT_EQ(Pump(), Lines{});
  Press(one, SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_EQ(Pump(), Lines{"up S"});
  // Two controls of one pad: D-pad up and the stick.
  Press(one, SDL_CONTROLLER_BUTTON_DPAD_UP);
  Stick(one, -32768);
  EXPECT_EQ(Pump(), Lines{"down Q"});
  Press(one, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(Pump(), Lines{});
  Stick(one, 0);
  EXPECT_EQ(Pump(), Lines{"up Q"});
}

// Pulled out with buttons held, a pad lets go of them; plugged back in, it plays its
// player again, and a third pad waits for a free place.
TEST_F(Pads, PlugsAndUnplugs) {
  SDL_Joystick* one = Plug(1);
  SDL_Joystick* two = Plug(2);
  SDL_Joystick* three = Plug(3);
  Pump();
  Press(three, SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(Pump(), Lines{});  // a third pad is no player
  Press(three, SDL_CONTROLLER_BUTTON_X, false);
  Pump();

  Press(one, SDL_CONTROLLER_BUTTON_X);
  Press(one, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(Pump(), (Lines{"down S", "down A"}));
  Unplug(one);
  EXPECT_EQ(Pump(), (Lines{"up S", "up A"}));

  one = Plug(1);  // the same kind of pad again: player 1's
  Pump();
  Press(one, SDL_CONTROLLER_BUTTON_A);
  Press(two, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Pump(), (Lines{"down Z", "down M"}));
  Press(one, SDL_CONTROLLER_BUTTON_A, false);
  Press(two, SDL_CONTROLLER_BUTTON_A, false);
  Pump();

  // With player 2's pad gone, the waiting pad takes its place when pressed.
  Unplug(two);
  Pump();
  Press(three, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Pump(), Lines{"down M"});
}

}  // namespace
}  // namespace daxo
