#include "opponent/planner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "core/match.h"
#include "core/missiles.h"

namespace daxo::opponent {
namespace {

constexpr int kHorizon = 26;  // frames looked ahead: a launch in the last weighed frame lands within it
constexpr int kLaunchFrames = 12;  // the frames whose launches are weighed
constexpr int kSteps = 16;  // flight steps tabled: every missile has left by then
constexpr int kHeights = (kFloor - kTop) / kHeightStep + 1;
constexpr int kKinds = 3;
constexpr double kLater = 0.85;  // a chance one frame later is worth this much of one now
constexpr int kPatience = 300;  // passes: about five seconds
// How much the chances the opponent has count, for each share of the passes in which
// it launches.
constexpr double kThreatScale = 2.5;
constexpr double kWorthALaunch = 6;  // the least damage, on average, a launch must promise

int HeightIndex(int Y) {
  const int i = (Y - kTop) / kHeightStep;
  return i < 0 ? 0 : i >= kHeights ? kHeights - 1 : i;
}

// Every launch's flight, from the game's own rules: the missile's MY after each step
// for each launch height and kind, and for each side the steps at which it can hit.
struct FlightTable {
  double MY[kHeights][kKinds][kSteps + 1];
  int reach[2][2];  // the (at most two) steps at which player p's missile can hit; 0: none
  int left[2];  // the step at which player p's missile leaves the stage

  FlightTable() {
    for (int p = 1; p <= 2; ++p) {
      double MDY = LaunchStep(true, false, false), MY = 0;
      int16_t MX = p == 1 ? 80 : 560, MDX = 21;
      reach[p - 1][0] = reach[p - 1][1] = 0;
      left[p - 1] = kSteps;
      int n = 0;
      for (int k = 1; k <= kSteps; ++k) {
        MissileStep(p, MDY, MY, MX, MDX);
        if (MissileLeft(p, MX)) {
          left[p - 1] = k;
          break;
        }
        if (MissileInReach(p, MX) && n < 2) reach[p - 1][n++] = k;
      }
    }
    for (int h = 0; h < kHeights; ++h) {
      for (int kind = 0; kind < kKinds; ++kind) {
        double MDY = LaunchStep(kind == 0, kind == 1, kind == 2);
        double MY = kTop + h * kHeightStep + 70;
        int16_t MX = 80, MDX = 21;
        this->MY[h][kind][0] = MY;
        for (int k = 1; k <= kSteps; ++k) {
          MissileStep(1, MDY, MY, MX, MDX);
          this->MY[h][kind][k] = MY;
        }
      }
    }
  }
};

const FlightTable& Flights() {
  static const FlightTable table;
  return table;
}

// The damage of a launch in frame `F` from height index `h`, against heights `Yo` and
// the HP `hp[f]` the opponent has by frame f.
int LaunchDamage(const FlightTable& t, int p, int kind, int h, int F, const int16_t* Yo, const int16_t* hp,
                 int* frame = nullptr) {
  for (int n = 0; n < 2; ++n) {
    const int k = t.reach[p - 1][n];
    const int f = F + k - 1;
    if (k == 0 || f > kHorizon) break;
    if (f < 1) continue;  // a launch before now that hits before now is past helping
    int16_t after = hp[f];
    if (MissileHits(t.MY[h][kind][k], Yo[f], after)) {
      if (frame) *frame = f;
      return hp[f] - after;
    }
  }
  return 0;
}

int BestLaunch(const FlightTable& t, int p, int h, int F, const int16_t* Yo, const int16_t* hp, int* best_kind) {
  int best = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    const int d = LaunchDamage(t, p, kind, h, F, Yo, hp);
    if (d > best) {
      best = d;
      if (best_kind) *best_kind = kind;
    }
  }
  return best;
}

// A fighter's heights over the horizon, with its jump key held as `held(f)` says.
template <typename Held>
void Path(int16_t Y, int16_t JUMP, Held held, int16_t (&out)[kHorizon + 1]) {
  out[0] = Y;
  for (int f = 1; f <= kHorizon; ++f) {
    StartJump(held(f), JUMP, Y);
    MoveFighter(Y, JUMP);
    out[f] = Y;
  }
}

// The checks a missile will meet: at which frames, at what height.
struct Check {
  int frame[2] = {0, 0};
  double MY[2] = {0, 0};
};
constexpr int kMaxChecks = 6 + kHorizon;

// A copy of one shooter's missiles, flown frame by frame with the game's rules.
struct Row {
  Row(const GameState& s, int shooter) : shooter(shooter) {
    const int r = shooter - 1;
    for (int i = 0; i <= 5; ++i) MDY[i] = s.MDY[r][i], MY[i] = s.MY[r][i], MX[i] = s.MX[r][i], MDX[i] = s.MDX[r][i];
  }
  // Flies missile `i` a frame: true when it is in flight where it can hit.
  bool Fly(int i) {
    if (MDY[i] == 0) return false;
    MissileStep(shooter, MDY[i], MY[i], MX[i], MDX[i]);
    if (MissileLeft(shooter, MX[i])) MDY[i] = 0;
    return MDY[i] != 0 && MissileInReach(shooter, MX[i]);
  }

  int shooter;
  double MDY[6], MY[6];
  int16_t MX[6], MDX[6];
};

// The HP a fighter keeps, frame by frame, against missiles already in flight.
void HpUnderFire(const GameState& s, int shooter, const int16_t* target, int16_t hp0, int16_t (&hp)[kHorizon + 1]) {
  Row row(s, shooter);
  int16_t now = hp0;
  hp[0] = now;
  for (int f = 1; f <= kHorizon; ++f) {
    for (int i = 0; i <= 5; ++i)
      if (row.Fly(i) && MissileHits(row.MY[i], target[f], now)) row.MDY[i] = 0;
    hp[f] = now;
  }
}

// The checks that the shooter's missiles will meet over the horizon: those in flight,
// and, when it holds a fire key of `kind` down, those it launches whenever a missile
// is free from the heights `Y` (its height at the start of frame f is Y[f - 1]).
int Forecast(const GameState& s, int shooter, const int16_t* Y, bool holds, Kind kind, Check (&out)[kMaxChecks]) {
  Row row(s, shooter);
  int slot_check[6];
  int n = 0;
  for (int i = 0; i <= 5; ++i) {
    slot_check[i] = -1;
    if (row.MDY[i] != 0) out[slot_check[i] = n++] = {};
  }
  const double step = LaunchStep(kind == Kind::kStraight, kind == Kind::kUp, kind == Kind::kDown);
  for (int f = 1; f <= kHorizon; ++f) {
    const int k = holds ? LaunchSlot(row.MDY) : 0;
    if (k != 0 && n < kMaxChecks) {
      row.MDY[k] = step, row.MX[k] = shooter == 1 ? 80 : 560, row.MY[k] = Y[f - 1] + 70, row.MDX[k] = 21;
      out[slot_check[k] = n++] = {};
    }
    for (int i = 0; i <= 5; ++i) {
      if (!row.Fly(i) || slot_check[i] < 0) continue;
      Check& c = out[slot_check[i]];
      const int m = c.frame[0] ? 1 : 0;
      c.frame[m] = f;
      c.MY[m] = row.MY[i];
    }
  }
  return n;
}

}  // namespace

Shot PredictShot(int p, Kind kind, int Ys, int16_t hp, const int16_t* Yo, int frames) {
  const FlightTable& t = Flights();
  int16_t heights[kHorizon + 1] = {}, hps[kHorizon + 1];
  for (int f = 0; f <= kHorizon; ++f) {
    heights[f] = f >= 1 && f <= frames ? Yo[f] : -1000;  // beyond what is given: out of reach
    hps[f] = hp;
  }
  Shot shot;
  shot.damage = LaunchDamage(t, p, static_cast<int>(kind), HeightIndex(Ys), 1, heights, hps, &shot.frame);
  return shot;
}

Kind Reading::Favourite() const {
  int best = 0;
  for (int k = 1; k < kKinds; ++k)
    if (kinds[k] > kinds[best]) best = k;
  return static_cast<Kind>(best);
}

int Reading::Beat() const {
  if (start_count < 3) return 0;
  const int* last = starts + start_count - 1;
  const int beat = last[0] - last[-1], before = last[-1] - last[-2];
  return beat >= 2 && beat <= 48 && std::abs(beat - before) <= 1 ? beat : 0;
}

void Reading::Started(int pass) {
  if (start_count == static_cast<int>(std::size(starts))) {
    std::copy(starts + 1, starts + start_count, starts);
    --start_count;
  }
  starts[start_count++] = pass;
}

Keys Expect(const Reading& r, int pass) {
  Keys k;
  const int beat = r.Beat();
  const int last = r.start_count ? r.starts[r.start_count - 1] : 0;
  k.jump = beat ? pass > last && (pass - last) % beat == 0 : r.hovers;
  if (r.HoldsFire()) {
    const Kind f = r.Favourite();
    k.straight = f == Kind::kStraight, k.up = f == Kind::kUp, k.down = f == Kind::kDown;
  }
  return k;
}

Keys Decide(const GameState& s, int p, const Reading& opponent, bool reads, const Judgement& j, Chance& chance) {
  const bool opponent_hovers = opponent.hovers;
  const bool beats = reads && opponent.Beat() > 0;
  const bool holds = reads && opponent.HoldsFire();
  const FlightTable& t = Flights();
  const int o = 3 - p;
  const int16_t myY = p == 1 ? s.Y1 : s.Y2, myJUMP = p == 1 ? s.JUMP1 : s.JUMP2, myHP = p == 1 ? s.HP1 : s.HP2;
  const int16_t oY = p == 1 ? s.Y2 : s.Y1, oJUMP = p == 1 ? s.JUMP2 : s.JUMP1, oHP = p == 1 ? s.HP2 : s.HP1;

  // Where the opponent may be: it never jumps again, jumps in one of the next frames,
  // keeps its jump key held, or keeps the beat of its jumps; the likeliest as it has
  // been playing. A misjudging eye is off by 25 or 50 in all of them.
  constexpr int kWays = kLaunchFrames + 3;  // none, a jump in frame 1..12, held, on the beat
  constexpr int kHeld = kWays - 2, kBeat = kWays - 1;
  int16_t Yo[kWays][kHorizon + 1];
  double likely[kWays];
  const double misjudged = chance.Next();
  const int shift = (chance.Below(2) + 1) * kHeightStep * (chance.Below(2) ? 1 : -1);
  for (int w = 0; w < kWays; ++w) {
    if (w == kBeat) {
      Path(
          oY, oJUMP, [&](int f) { return beats && Expect(opponent, opponent.now + f).jump; }, Yo[w]);
    } else {
      Path(
          oY, oJUMP, [&](int f) { return w == kHeld || w == f; }, Yo[w]);
    }
    if (misjudged < j.misjudge)
      for (int16_t& y : Yo[w]) y = static_cast<int16_t>(y + shift);
    likely[w] = opponent_hovers ? 0.3 / kLaunchFrames : std::min(opponent.leaps, 0.4 / kLaunchFrames);
  }
  likely[kHeld] = opponent_hovers ? 0.6 : 0.02;
  likely[kBeat] = 0;
  likely[0] = 0;
  double rest = 1;
  for (double l : likely) rest -= l;
  likely[0] = rest;
  if (beats) {
    for (double& l : likely) l *= 0.2;
    likely[kBeat] = 0.8;
  }
  const int main_way = beats ? kBeat : opponent_hovers ? kHeld : 0;

  // The opponent's HP, in each of those, as the missiles already on their way leave it.
  int16_t oHp[kWays][kHorizon + 1];
  for (int w = 0; w < kWays; ++w)
    if (likely[w] > 0) HpUnderFire(s, p, Yo[w], oHP, oHp[w]);

  // What the opponent's missiles will meet: those in flight, and those of a fire key
  // it holds down.
  Check incoming[kMaxChecks];
  const int incoming_count = Forecast(s, o, Yo[main_way], holds, opponent.Favourite(), incoming);

  // The damage a launch in frame F from height index h is worth, over the opponent's
  // likely ways, for its best kind; worked out once, when first needed.
  double offense[kHeights][kLaunchFrames + 1];
  int offense_kind[kHeights][kLaunchFrames + 1];
  for (auto& row : offense)
    for (double& v : row) v = -1;
  auto worth = [&](int h, int F) {
    double& v = offense[h][F];
    if (v >= 0) return v;
    v = 0;
    offense_kind[h][F] = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
      double sum = 0;
      for (int w = 0; w < kWays; ++w)
        if (likely[w] > 0) sum += likely[w] * LaunchDamage(t, p, kind, h, F, Yo[w], oHp[w]);
      if (sum > v) {
        v = sum;
        offense_kind[h][F] = kind;
      }
    }
    return v;
  };
  // The damage the opponent's launch may do: by the kinds it favours when read, else
  // by its best kind.
  auto danger = [&](int h, int F, const int16_t* Ym, const int16_t* hp) {
    if (!reads) return static_cast<double>(BestLaunch(t, o, h, F, Ym, hp, nullptr));
    double sum = 0;
    for (int kind = 0; kind < kKinds; ++kind)
      if (opponent.kinds[kind] > 0.01) sum += opponent.kinds[kind] * LaunchDamage(t, o, kind, h, F, Ym, hp);
    return sum;
  };

  // A launch in any one pass is as likely as the opponent's launches lately make it:
  // an opponent that never launches is no threat where it could hit; one that holds
  // its fire key is foreseen exactly. A long spell with no hit on either side, or a
  // long match, wears the caution down, so that no match drags on.
  const double quiet = opponent.quiet < kPatience ? 1.0 : std::max(0.0, 2.0 - opponent.quiet / double(kPatience));
  const double late =
      opponent.passes < j.patience ? 1.0 : std::max(0.0, 2.0 - opponent.passes / static_cast<double>(j.patience));
  const double caution = j.dodge * late * quiet;
  const double threat_share = holds ? 0 : opponent.fires * kThreatScale;

  // The plans for the jump key: never, pressed in frame 1..12 only, held, or let go
  // until frame 2..12 and held from then on.
  constexpr int kPlans = 2 * kLaunchFrames + 1;
  constexpr int kHold = kLaunchFrames + 1;
  double best_score = 0;
  int best_plan = 0;
  for (int plan = 0; plan < kPlans; ++plan) {
    int16_t Ym[kHorizon + 1];
    Path(
        myY, myJUMP, [&](int f) { return plan <= kLaunchFrames ? plan == f : f >= plan - kLaunchFrames; }, Ym);

    // The damage the missiles foreseen do along this path.
    int16_t hp = myHP;
    for (int c = 0; c < incoming_count; ++c) {
      for (int n = 0; n < 2 && incoming[c].frame[n]; ++n)
        if (MissileHits(incoming[c].MY[n], Ym[incoming[c].frame[n]], hp)) break;
    }
    const double taken = myHP - hp;

    // The chances it gives each side to launch, sooner ones counting more.
    double deal = 0, threat = 0, hidden = 0, weight = 1;
    int16_t myHp[kHorizon + 1];
    for (int16_t& v : myHp) v = hp;
    for (int F = 1; F <= kLaunchFrames; ++F, weight *= kLater) {
      deal += weight * worth(HeightIndex(Ym[F - 1]), F);
      if (threat_share > 0) threat += weight * danger(HeightIndex(Yo[main_way][F - 1]), F, Ym, myHp);
    }
    // Launches it may have made while the screen was still to show them.
    for (int u = 0; u < opponent.unseen_count && threat_share > 0; ++u) {
      const int F = u + 1 - opponent.unseen_count;
      if (F > -kLaunchFrames) hidden += danger(HeightIndex(opponent.unseen[u]), F, Ym, myHp);
    }
    const double score = deal - caution * (taken + threat_share * (threat + hidden));
    if (plan == 0 || score > best_score) {
      best_score = score;
      best_plan = plan;
    }
  }

  // A long spell with no hit means the match is stuck in a loop: it tries something
  // else now and then, as a person would.
  const double stuck = std::min(0.5, std::max(0.0, (opponent.quiet - kPatience) / (2.0 * kPatience)));
  const double whim = chance.Next();
  const int other_plan = chance.Below(kPlans);
  if (whim < stuck) best_plan = other_plan;

  Keys keys;
  keys.jump = best_plan == 1 || best_plan == kHold;

  // Launch now when a missile is worth it: the kind likely to do the most, unless the
  // aim slips.
  const double slipped = chance.Next();
  const int random_kind = chance.Below(kKinds);
  const int h = HeightIndex(myY);
  if (LaunchSlot(s.MDY[p - 1]) != 0 && worth(h, 1) >= kWorthALaunch) {
    const int kind = slipped < j.aim_noise ? random_kind : offense_kind[h][1];
    keys.straight = kind == 0;
    keys.up = kind == 1;
    keys.down = kind == 2;
  }
  return keys;
}

}  // namespace daxo::opponent
