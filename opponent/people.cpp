#include "opponent/people.h"

#include <cmath>

#include "core/missiles.h"

namespace daxo::opponent {
namespace {

// A standard normal number from two uniform ones.
double Normal(Chance& chance) {
  const double u = 1.0 - chance.Next(), v = chance.Next();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
}

// True when a missile of `shooter` in slot `i` of `s`, left to fly, passes through a
// fighter that stays at `Y`.
bool Heads(const GameState& s, int shooter, int i, double Y) {
  const int r = shooter - 1;
  double MDY = s.MDY[r][i], MY = s.MY[r][i];
  int16_t MX = s.MX[r][i], MDX = s.MDX[r][i];
  for (int step = 0; step < 16; ++step) {
    MissileStep(shooter, MDY, MY, MX, MDX);
    if (MissileLeft(shooter, MX)) return false;
    int16_t hp = 640;  // every zone counts: it is the body that matters, not the damage
    if (MissileInReach(shooter, MX) && MissileHits(MY, static_cast<int>(std::lround(Y)), hp)) return true;
  }
  return false;
}

}  // namespace

ReactivePlayer::ReactivePlayer(int p, uint64_t seed, int reaction)
    : p_(p),
      reaction_(reaction < kSpread + 1 ? kSpread + 1 : reaction),
      chance_(seed),
      seen_(reaction_ + kSpread + 1) {}

Keys ReactivePlayer::Next(const GameState& now) {
  if (now.MODE != Mode::kGame) {
    pass_ = hold_ = rest_ = 0;
    return {};
  }
  const int n = static_cast<int>(seen_.size());
  seen_[++pass_ % n] = now;
  const int late = reaction_ - kSpread + chance_.Below(2 * kSpread + 1);
  if (pass_ <= late) return {};
  const GameState& seen = seen_[(pass_ - late) % n];
  const int o = 3 - p_;
  const double myY = p_ == 1 ? seen.Y1 : seen.Y2;
  const double theirY = (o == 1 ? seen.Y1 : seen.Y2) + kEye * Normal(chance_);

  Keys keys;
  const double eye = kEye * Normal(chance_);  // missiles look higher or lower than they are
  for (int i = 1; i <= 5 && !keys.jump; ++i) keys.jump = seen.MDY[o - 1][i] != 0 && Heads(seen, o, i, myY - eye);

  if (hold_ == 0 && rest_ == 0) {
    // A new shot: straight at a level opponent, curving towards one above or below.
    const double above = myY - theirY;
    kind_ = above > 37.5 ? Kind::kUp : above < -37.5 ? Kind::kDown : Kind::kStraight;
    if (chance_.Next() < 0.1) kind_ = static_cast<Kind>(chance_.Below(3));
    hold_ = 3 + chance_.Below(3);
    rest_ = 4 + chance_.Below(4);
  }
  if (hold_ > 0) {
    --hold_;
    keys.straight = kind_ == Kind::kStraight;
    keys.up = kind_ == Kind::kUp;
    keys.down = kind_ == Kind::kDown;
  } else {
    --rest_;
  }
  return keys;
}

std::string_view NameOf(Trick trick) {
  switch (trick) {
    case Trick::kStraight: return "straight held";
    case Trick::kStraightJump: return "straight + jump held";
    case Trick::kAllJump: return "all fire + jump held";
    case Trick::kDownTapJump: return "down held, jump tapped";
    case Trick::kUpTapJump: return "up held, jump tapped";
    case Trick::kNothing: break;
  }
  return "nothing";
}

Keys TrickKeys(Trick trick, int pass) {
  const bool tap = (pass - 1) / 4 % 2 == 0;
  switch (trick) {
    case Trick::kStraight: return {false, true, false, false};
    case Trick::kStraightJump: return {true, true, false, false};
    case Trick::kAllJump: return {true, true, true, true};
    case Trick::kDownTapJump: return {tap, false, false, true};
    case Trick::kUpTapJump: return {tap, false, true, false};
    case Trick::kNothing: break;
  }
  return {};
}

}  // namespace daxo::opponent
