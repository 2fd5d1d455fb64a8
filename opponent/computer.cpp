#include "opponent/computer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "core/keyboard.h"
#include "core/missiles.h"

namespace daxo::opponent {
namespace {

// Reaction in passes (a pass is about 16 ms), aim noise, misjudging, dodging, reading
// and patience. Easy, normal and hard answer no sooner than a person can (12 passes,
// 200 ms, at the fastest); expert, in 4 passes (67 ms), faster than anyone.
constexpr Judgement kEasy{18, 0.60, 0.60, 0.50, 0.4, 300, 2, 9};
constexpr Judgement kNormal{17, 0.40, 0.40, 1.00, 1.0, 300, 3, 8};
constexpr Judgement kHard{12, 0.20, 0.20, 1.00, 1.0, 300, 6, 5};
constexpr Judgement kExpert{4, 0.02, 0.02, 1.00, 1.0, 600, 99, 0};

// How fast the reading of the opponent's launches and jumps follows what it does lately.
constexpr double kFireMemory = 0.05;
constexpr double kFreeMemory = 0.3;
constexpr double kKindMemory = 0.1;

constexpr std::string_view kSidesForm =
    "expected SIDE[:LEVEL],... with SIDE 1 or 2 and LEVEL easy, normal, hard, expert or adaptive";

// Each side's random source differs, even from one seed.
uint64_t SideSeed(uint64_t seed, int p) { return seed ^ (0x9E3779B97F4A7C15ull * static_cast<uint64_t>(p)); }

// Adaptive's skill: easy at 0, normal at 0.5, hard at 1, and a little beyond either,
// for the players the levels do not suit. A match won lowers it, one lost raises it.
constexpr double kLowestSkill = -0.5, kHighestSkill = 1.5, kSkillStep = 0.15;

double Between(double a, double b, double t) { return a + (b - a) * t; }
double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

Judgement JudgementAt(double skill) {
  skill = Clamp(skill, kLowestSkill, kHighestSkill);
  // Along the line through easy and normal below normal, through normal and hard above.
  const Judgement& a = skill < 0.5 ? kEasy : kNormal;
  const Judgement& b = skill < 0.5 ? kNormal : kHard;
  const double t = (skill < 0.5 ? skill : skill - 0.5) / 0.5;
  Judgement j;
  j.reaction = static_cast<int>(Clamp(std::lround(Between(a.reaction, b.reaction, t)), 12, 24));
  j.aim_noise = Clamp(Between(a.aim_noise, b.aim_noise, t), 0.05, 0.9);
  j.misjudge = Clamp(Between(a.misjudge, b.misjudge, t), 0.05, 0.9);
  j.dodge = Clamp(Between(a.dodge, b.dodge, t), 0.1, 1);
  j.reading = Clamp(Between(a.reading, b.reading, t), 0, 1);
  j.patience = Between(a.patience, b.patience, t);
  j.burst = static_cast<int>(Clamp(std::lround(Between(a.burst, b.burst, t)), 1, 6));
  j.rest = static_cast<int>(Clamp(std::lround(Between(a.rest, b.rest, t)), 2, 12));
  return j;
}

const Judgement& JudgementOf(Level level) {
  switch (level) {
    case Level::kEasy: return kEasy;
    case Level::kHard: return kHard;
    case Level::kExpert: return kExpert;
    case Level::kNormal:
    case Level::kAdaptive: break;
  }
  return kNormal;
}

std::string_view NameOf(Level level) {
  switch (level) {
    case Level::kEasy: return "easy";
    case Level::kHard: return "hard";
    case Level::kExpert: return "expert";
    case Level::kAdaptive: return "adaptive";
    case Level::kNormal: break;
  }
  return "normal";
}

std::optional<Level> ReadLevel(std::string_view name) {
  for (Level level : kLevels)
    if (NameOf(level) == name) return level;
  return std::nullopt;
}

bool ParseSides(std::string_view text, ComputerOptions& out, std::string& error, Level level) {
  ComputerOptions parsed = out;
  parsed.side[0] = parsed.side[1] = std::nullopt;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    const size_t colon = item.find(':');
    const std::string_view side = item.substr(0, colon);
    std::optional<Level> l = level;
    if (colon != std::string_view::npos) l = ReadLevel(item.substr(colon + 1));
    if ((side != "1" && side != "2") || !l) {
      error = std::string(kSidesForm) + ", not \"" + std::string(item) + "\"";
      return false;
    }
    std::optional<Level>& slot = parsed.side[side == "1" ? 0 : 1];
    if (slot) {
      error = "side " + std::string(side) + " is named twice";
      return false;
    }
    slot = l;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  out = parsed;
  return true;
}

bool ParseSeed(std::string_view text, uint64_t& out, std::string& error) {
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    error = "expected a whole number from 0 to 18446744073709551615, not \"" + std::string(text) + "\"";
    return false;
  }
  out = value;
  return true;
}

std::string DescribeSides(const ComputerOptions& options) {
  std::string text;
  for (int p = 1; p <= 2; ++p) {
    if (!options.side[p - 1]) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(p) + ":" + std::string(NameOf(*options.side[p - 1]));
  }
  return text;
}

ComputerPlayer::ComputerPlayer(int p, Level level, uint64_t seed)
    : p_(p),
      adaptive_(level == Level::kAdaptive),
      judgement_(adaptive_ ? JudgementAt(skill_) : JudgementOf(level)),
      chance_(SideSeed(seed, p)),
      seen_(kMostReaction + 1),
      acted_(kMostReaction + 1) {}

void ComputerPlayer::MatchOver(int WINNER) {
  // Adaptive keeps the matches close: a level lower after a win, higher after a loss.
  if (!adaptive_ || WINNER == 3) return;
  skill_ = Clamp(skill_ + (WINNER == p_ ? -kSkillStep : kSkillStep), kLowestSkill, kHighestSkill);
  judgement_ = JudgementAt(skill_);
}

void ComputerPlayer::AfterPass(const GameState& now, std::vector<WindowEvent>& events) {
  ++pass_;
  const int n = static_cast<int>(seen_.size());
  seen_[pass_ % n] = now;

  Keys want;
  if (now.MODE == Mode::kGame) {
    // What the screen showed a reaction time ago, or, early in a match, the start,
    // which it knows without looking.
    if (!start_) {
      // Every match starts alike, however long the title was on screen: its finger
      // rested, ready to fire on the first pass.
      start_ = pass_;
      firing_ = 0, resting_ = judgement_.rest;
    }
    const int seen_pass = std::max(pass_ - judgement_.reaction, *start_);
    const GameState& seen = seen_[seen_pass % n];
    if (seen_pass > *start_) Watch(seen);
    want = Plan(seen, seen_pass, pass_);
  } else {
    // Nothing is pressed outside a match; what is held is let go.
    if (start_ && now.MODE == Mode::kDemo) MatchOver(now.WINNER);
    start_.reset();
    watched_.reset();
    opponent_ = {};
  }
  // A finger holds a fire key only so long, and rests before it presses again.
  const bool fires = want.straight || want.up || want.down;
  if (fires && (firing_ >= judgement_.burst || (firing_ == 0 && resting_ < judgement_.rest)))
    want.straight = want.up = want.down = false;
  if (want.straight || want.up || want.down) {
    ++firing_, resting_ = 0;
  } else {
    firing_ = 0, ++resting_;
  }
  acted_[(pass_ + 1) % n] = want;

  Press(p_, held_, want, events);
}

void ComputerPlayer::Watch(const GameState& seen) {
  const int o = 3 - p_;
  const int16_t Y = o == 1 ? seen.Y1 : seen.Y2, JUMP = o == 1 ? seen.JUMP1 : seen.JUMP2;
  ++opponent_.passes;
  if (watched_) {
    // A jump that starts above the floor is a jump key held down: it will go on.
    const int16_t was_Y = o == 1 ? watched_->Y1 : watched_->Y2;
    const int16_t was_JUMP = o == 1 ? watched_->JUMP1 : watched_->JUMP2;
    const bool leapt = JUMP == 1 && was_JUMP == 0;
    opponent_.leaps += kFireMemory * ((leapt ? 1.0 : 0.0) - opponent_.leaps);
    if (leapt) {
      opponent_.hovers = was_Y < kFloor;
      opponent_.Started(opponent_.passes);
    }
    // A missile that was not there before is a launch; its first step tells its kind.
    int launched = -1;
    for (int i = 0; i <= 5; ++i) {
      const double MDY = seen.MDY[o - 1][i];
      if (MDY != 0 && watched_->MDY[o - 1][i] == 0) launched = MDY < -1 ? 1 : MDY > 1 ? 2 : 0;
    }
    const double fired = launched >= 0 ? 1.0 : 0.0;
    opponent_.fires += kFireMemory * (fired - opponent_.fires);
    if (LaunchSlot(watched_->MDY[o - 1]) != 0) opponent_.free_fires += kFreeMemory * (fired - opponent_.free_fires);
    if (launched >= 0)
      for (int k = 0; k < 3; ++k)
        opponent_.kinds[k] += kKindMemory * ((k == launched ? 1.0 : 0.0) - opponent_.kinds[k]);
    const bool hit = seen.HP1 != watched_->HP1 || seen.HP2 != watched_->HP2;
    opponent_.quiet = hit ? 0 : opponent_.quiet + 1;
  }
  if (Y == kFloor && JUMP == 0) opponent_.hovers = false;
  watched_ = seen;
}

Keys ComputerPlayer::Plan(const GameState& seen, int seen_pass, int pass) {
  // From what it saw, the match now: its own keys it knows; the opponent's it guesses,
  // by the habits it has read when it minds them this pass.
  const int n = static_cast<int>(seen_.size());
  const bool reads = chance_.Next() < judgement_.reading;
  GameState now = seen;
  const Keys naive{opponent_.hovers, false, false, false};
  opponent_.unseen_count = 0;
  int q = opponent_.passes;
  for (int k = seen_pass + 1; k <= pass; ++k) {
    SetKeys(now, p_, acted_[k % n]);
    SetKeys(now, 3 - p_, reads ? Expect(opponent_, ++q) : naive);
    if (opponent_.unseen_count < static_cast<int>(std::size(opponent_.unseen)))
      opponent_.unseen[opponent_.unseen_count++] = p_ == 1 ? now.Y2 : now.Y1;
    StepMatch(now);
  }
  opponent_.now = opponent_.passes + (pass - seen_pass);
  return Decide(now, p_, opponent_, reads, judgement_, chance_);
}

Computer::Computer(const ComputerOptions& options) {
  for (int p = 1; p <= 2; ++p)
    if (options.side[p - 1]) players_.emplace_back(p, *options.side[p - 1], options.seed);
}

void Computer::AfterPass(const GameState& now, std::vector<WindowEvent>& events) {
  for (ComputerPlayer& player : players_) player.AfterPass(now, events);
}

std::optional<double> Computer::Skill(int p) const {
  for (const ComputerPlayer& player : players_)
    if (player.player() == p) return player.skill();
  return std::nullopt;
}

bool Computer::Blocks(const WindowEvent& e, const GameState& now) const {
  if (e.kind == WindowEvent::Kind::kClose) return false;
  if (e.kind == WindowEvent::Kind::kKeyDown && now.MODE == Mode::kTitle) return false;
  for (const ComputerPlayer& player : players_)
    if (IsKeyOf(player.player(), e.key)) return true;
  return false;
}

}  // namespace daxo::opponent
