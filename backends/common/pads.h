#pragma once
// Game controllers, one for each player, as keys: a pad's press reaches the game as
// the key it stands for, through the same handlers, so every rule, replay and
// recording holds for pads as for the keyboard. Shared by every platform; each only
// says which pads come and go and which of their controls are held.
#include <cstdint>
#include <string>
#include <vector>

namespace daxo {

// The controls the game knows, by their place on the pad.
enum class PadControl : uint8_t {
  kDpadUp,
  kStickUp,  // the left stick pushed up past half way
  kLeftShoulder,
  kRightShoulder,
  kWest,
  kEast,
  kNorth,
  kSouth,
  kOther,  // any other button: starts a match on the title, does nothing in a match
  kCount,
};

// A set of held controls, one bit each (1 << control).
using PadControls = uint32_t;
constexpr PadControls Bit(PadControl c) { return PadControls{1} << static_cast<unsigned>(c); }

// The left stick's value (-32768 up .. 32767 down) counts as up past this.
constexpr int kStickUpThreshold = -16384;

// The key a control stands for, for player 1 or 2.
int16_t PadKey(PadControl control, int player);

// XInput's record of one pad's state, as the system fills it.
struct XInputGamepad {
  uint16_t wButtons = 0;
  uint8_t bLeftTrigger = 0, bRightTrigger = 0;
  int16_t sThumbLX = 0, sThumbLY = 0, sThumbRX = 0, sThumbRY = 0;  // Y: up is positive
};
PadControls HeldControls(const XInputGamepad& pad);

// A key going down or up, for the game's handlers.
struct KeyChange {
  bool down = false;
  int16_t code = 0;
  bool operator==(const KeyChange&) const = default;
};

// Which player each pad plays, who holds which key, and what the game hears of it.
// A key goes down for the game when its first holder (a key of the keyboard, a
// control of a pad) takes it, and up only when the last one lets go.
class Pads {
 public:
  // `identity` names the pad across unplugging (its kind and serial number): the
  // first two pads in play players 1 and 2; a pad that comes back gets its player
  // back; a third waits until a place is free and it is pressed.
  void Connected(int64_t pad, const std::string& identity);
  // Gone: whatever it held is let go.
  std::vector<KeyChange> Disconnected(int64_t pad);
  // The controls the pad holds now; the changes since the last call go to the game.
  std::vector<KeyChange> Update(int64_t pad, PadControls held);
  // A key of the keyboard: a down always goes to the game (a repeat included); an up
  // only when no pad holds the same key, which KeyboardUp answers.
  void KeyboardDown(int16_t code);
  bool KeyboardUp(int16_t code);

  int PlayerOf(int64_t pad) const;  // 1, 2, or 0 for none
  bool empty() const { return pads_.empty(); }

 private:
  struct Pad {
    int64_t id;
    std::string identity;
    int player;  // 0: waiting for a place
    PadControls held;
  };
  Pad* Find(int64_t pad);
  int FreePlace(const std::string& identity) const;
  int Holders(int16_t code) const;

  std::vector<Pad> pads_;
  std::string last_identity_[3];  // the pad that last played each player
  std::vector<int16_t> keyboard_;  // keys held on the keyboard
};

}  // namespace daxo
