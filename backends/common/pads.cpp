/*
 * Turns pad state into key changes for the game. Each connected pad gets player 1 or 2, or 0 while
 * it waits; each held control maps through PadKey to a key, and Update compares the new held set
 * with the last one control by control. Holders counts every keyboard key and pad control
 * currently on a code, so a key goes down only when that count rises from zero and up only when it
 * falls to zero, whatever the source. last_identity_ remembers which pad played each player so a
 * returning pad gets its place back.
 */
#include "backends/common/pads.h"

#include <algorithm>

namespace daxo {
namespace {

// XInput's button bits.
constexpr uint16_t kXDpadUp = 0x0001, kXLeftShoulder = 0x0100, kXRightShoulder = 0x0200, kXA = 0x1000, kXB = 0x2000,
                   kXX = 0x4000, kXY = 0x8000;
// Any set button bit outside these becomes kOther.
constexpr uint16_t kXKnown = kXDpadUp | kXLeftShoulder | kXRightShoulder | kXA | kXB | kXX | kXY;

}  // namespace

int16_t PadKey(PadControl control, int player) {
  const bool one = player == 1;
  switch (control) {
    case PadControl::kDpadUp:
    case PadControl::kStickUp:
    case PadControl::kLeftShoulder:
    // Any player other than 1 gets player 2's keys.
    case PadControl::kRightShoulder: return one ? 'Q' : 'O';
    case PadControl::kWest:
    case PadControl::kEast: return one ? 'S' : 'J';
    case PadControl::kNorth: return one ? 'A' : 'K';
    case PadControl::kSouth: return one ? 'Z' : 'M';
    // kOther becomes the space key.
    default: return ' ';
  }
}

PadControls HeldControls(const XInputGamepad& pad) {
  const uint16_t b = pad.wButtons;
  PadControls held = 0;
  if (b & kXDpadUp) held |= Bit(PadControl::kDpadUp);
  if (b & kXLeftShoulder) held |= Bit(PadControl::kLeftShoulder);
  if (b & kXRightShoulder) held |= Bit(PadControl::kRightShoulder);
  if (b & kXX) held |= Bit(PadControl::kWest);
  if (b & kXB) held |= Bit(PadControl::kEast);
  if (b & kXY) held |= Bit(PadControl::kNorth);
  if (b & kXA) held |= Bit(PadControl::kSouth);
  if (b & ~kXKnown) held |= Bit(PadControl::kOther);
  // XInput counts up as positive; -(-32768) does not fit, so compare the other way.
  if (pad.sThumbLY > -kStickUpThreshold) held |= Bit(PadControl::kStickUp);
  return held;
}

Pads::Pad* Pads::Find(int64_t pad) {
  for (Pad& p : pads_)
    if (p.id == pad) return &p;
  return nullptr;
}

int Pads::PlayerOf(int64_t pad) const {
  for (const Pad& p : pads_)
    if (p.id == pad) return p.player;
  // 0 also for a pad that is not connected.
  return 0;
}

// A free place: the one this pad last had, else one nobody had, else any.
int Pads::FreePlace(const std::string& identity) const {
  // Indexed by player; waiting pads mark slot 0, which is never handed out.
  bool taken[3] = {};
  for (const Pad& p : pads_) taken[p.player] = true;
  int best = 0, best_rank = 0;
  for (int player = 1; player <= 2; ++player) {
    if (taken[player]) continue;
    // Rank 3 for this pad's own former place, 2 for one never played, 1 for another pad's; a tie
    // keeps player 1. Example: both free, player 1 last had another pad, player 2 never used:
    // player 2 wins, 2 over 1. Both taken gives 0.
    const int rank = last_identity_[player] == identity ? 3 : last_identity_[player].empty() ? 2 : 1;
    if (rank > best_rank) best = player, best_rank = rank;
  }
  return best;
}

void Pads::Connected(int64_t pad, const std::string& identity) {
  // A pad already known is ignored, keeping its player and held controls.
  if (Find(pad)) return;
  const int player = FreePlace(identity);
  if (player) last_identity_[player] = identity;
  // With no free place the pad is stored with player 0 and waits.
  pads_.push_back({pad, identity, player, 0});
}

int Pads::Holders(int16_t code) const {
  // Each keyboard key counts once, since KeyboardDown stores each code once.
  int n = static_cast<int>(std::count(keyboard_.begin(), keyboard_.end(), code));
  for (const Pad& p : pads_) {
    // A waiting pad holds nothing for the game.
    if (!p.player) continue;
    for (unsigned c = 0; c < static_cast<unsigned>(PadControl::kCount); ++c)
      if ((p.held & (PadControls{1} << c)) && PadKey(static_cast<PadControl>(c), p.player) == code) ++n;
  }
  return n;
}

std::vector<KeyChange> Pads::Update(int64_t pad, PadControls held) {
  std::vector<KeyChange> changes;
  Pad* p = Find(pad);
  if (!p) return changes;
  if (!p->player) {
    // Waiting: a press takes a place that has come free meanwhile.
    if (!held) return changes;
    p->player = FreePlace(p->identity);
    if (!p->player) return changes;
    last_identity_[p->player] = p->identity;
  }
  for (unsigned c = 0; c < static_cast<unsigned>(PadControl::kCount); ++c) {
    const PadControls bit = PadControls{1} << c;
    if ((p->held & bit) == (held & bit)) continue;
    const int16_t code = PadKey(static_cast<PadControl>(c), p->player);
    // Counting holders around flipping this one bit decides what the game hears: D-pad up pressed
    // while the stick already holds Q goes from 1 to 2 holders and sends nothing.
    const int before = Holders(code);
    p->held ^= bit;
    const int after = Holders(code);
    if (before == 0 && after > 0) changes.push_back({true, code});
    if (before > 0 && after == 0) changes.push_back({false, code});
  }
  return changes;
}

std::vector<KeyChange> Pads::Disconnected(int64_t pad) {
  // Letting go of everything first sends ups for keys only this pad held; a waiting pad gives
  // none.
  std::vector<KeyChange> changes = Update(pad, 0);
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [pad](const Pad& p) { return p.id == pad; }), pads_.end());
  return changes;
}

void Pads::KeyboardDown(int16_t code) {
  // Repeats add no second holder.
  if (std::find(keyboard_.begin(), keyboard_.end(), code) == keyboard_.end()) keyboard_.push_back(code);
}

bool Pads::KeyboardUp(int16_t code) {
  keyboard_.erase(std::remove(keyboard_.begin(), keyboard_.end(), code), keyboard_.end());
  // True when the up should go to the game; false while a pad still holds the key.
  return Holders(code) == 0;
}

}  // namespace daxo
