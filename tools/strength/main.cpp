// Plays many headless matches of the computer's levels against a reactive player with
// a person's reaction time, against the tricks a newcomer finds, and against each
// other, each pairing on both sides with a new seed per match, and prints who won and
// how long the matches lasted. Every match starts as a person starts one: after a
// second or so on the title.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/run_layer.h"
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "opponent/computer.h"
#include "opponent/model.h"
#include "opponent/people.h"

namespace {

using daxo::opponent::Level;
using daxo::opponent::Trick;

// Who plays a side.
struct Side {
  enum class Kind { kComputer, kReactive, kTrick } kind;
  Level level = Level::kNormal;
  int reaction = 15;
  Trick trick = Trick::kNothing;

  std::string Name() const {
    switch (kind) {
      case Kind::kComputer: return std::string(daxo::opponent::NameOf(level));
      case Kind::kReactive: return "reactive (" + std::to_string(reaction) + ")";
      case Kind::kTrick: break;
    }
    return std::string(daxo::opponent::NameOf(trick));
  }
};

Side Computer(Level level) { return {Side::Kind::kComputer, level}; }
Side Reactive(int reaction) { return {Side::Kind::kReactive, Level::kNormal, reaction}; }
Side TrickSide(Trick trick) { return {Side::Kind::kTrick, Level::kNormal, 15, trick}; }

constexpr int kMatchPasses = 20000;  // a match still running after this many passes counts as unfinished
constexpr int16_t kSpace = 32;
// A person looks at the title a while before pressing a key: half a second to a
// second and a half.
constexpr int kFewestLooks = 30, kMostLooks = 90;

struct Result {
  int winner = 0;  // 1 or 2, 3 for a draw, 0 for unfinished
  int passes = 0;  // the match's own passes
};

// `matches` matches in a row from the title, as one sitting: the computer carries what
// it learns from one to the next. Each starts as a person starts it, after a look at
// the title of a length drawn from the seed.
std::vector<Result> PlaySitting(const Side& one, const Side& two, uint64_t seed, int matches) {
  daxo::VirtualPlatform sys(daxo::VirtualPlatform::Options{});
  daxo::app::RunInputs inputs;
  inputs.computer.seed = seed;
  const Side* sides[2] = {&one, &two};
  std::optional<daxo::opponent::ReactivePlayer> reactive[2];
  for (int p = 1; p <= 2; ++p) {
    const Side& side = *sides[p - 1];
    if (side.kind == Side::Kind::kComputer) inputs.computer.side[p - 1] = side.level;
    if (side.kind == Side::Kind::kReactive) reactive[p - 1].emplace(p, seed * 7919 + 17 + p, side.reaction);
  }
  daxo::app::RunLayer layer(sys, std::move(inputs));
  daxo::Game g(layer, daxo::Pictures::BuiltIn());
  daxo::opponent::Keys held[2];
  std::vector<Result> results;
  daxo::opponent::Chance looks(seed * 104729 + 3);
  int in_match = 0, on_title = 0, look = 0;
  g.AfterEachPass([&](daxo::Mode branch) {
    const daxo::GameState& s = g.state;
    std::vector<daxo::VirtualEvent> events;
    if (branch == daxo::Mode::kTitleIn) on_title = 0, look = kFewestLooks + looks.Below(kMostLooks - kFewestLooks + 1);
    if (s.MODE == daxo::Mode::kTitle) {
      if (static_cast<int>(results.size()) == matches) throw daxo::ProcessExit{0};
      in_match = 0;
      // Pressed until it takes: a key in the title's first wait is not heard.
      if (++on_title >= look) {
        events.push_back({daxo::WindowEvent::Kind::kKeyDown, kSpace});
        events.push_back({daxo::WindowEvent::Kind::kKeyUp, kSpace});
      }
    } else if (s.MODE == daxo::Mode::kDemo && s.CNT == 0) {
      results.push_back({s.WINNER, in_match});
    } else if (s.MODE == daxo::Mode::kGame && ++in_match > kMatchPasses) {
      results.push_back({0, in_match});
      throw daxo::ProcessExit{0};
    }
    std::vector<daxo::WindowEvent> keys;
    for (int p = 1; p <= 2; ++p) {
      const Side& side = *sides[p - 1];
      daxo::opponent::Keys want;
      if (side.kind == Side::Kind::kReactive) want = reactive[p - 1]->Next(s);
      if (side.kind == Side::Kind::kTrick && s.MODE == daxo::Mode::kGame)
        want = daxo::opponent::TrickKeys(side.trick, in_match + 1);
      if (side.kind != Side::Kind::kComputer) daxo::opponent::Press(p, held[p - 1], want, keys);
    }
    events.insert(events.end(), keys.begin(), keys.end());
    sys.QueueEvents(events);
  });
  layer.Attach(g);
  daxo::RunForm1(g);
  while (static_cast<int>(results.size()) < matches) results.push_back({0, 0});
  return results;
}

// A and B, each on both sides.
struct Pairing {
  Pairing(Side a, Side b, int sitting = 1) : a(a), b(b), sitting(sitting) {}
  Side a, b;
  int sitting;  // matches in a row
  std::vector<Result> a_first, b_first;  // A as player 1; B as player 1
};

struct Figures {
  int a_wins1 = 0, a_wins2 = 0, b_wins = 0, draws = 0, unfinished = 0, ones = 0, decided = 0;
  int median = 0, longest = 0;
};

Figures Count(const Pairing& p) {
  Figures f;
  std::vector<int> passes;
  for (const Result& r : p.a_first) {
    f.a_wins1 += r.winner == 1, f.b_wins += r.winner == 2;
    passes.push_back(r.passes);
  }
  for (const Result& r : p.b_first) {
    f.a_wins2 += r.winner == 2, f.b_wins += r.winner == 1;
    passes.push_back(r.passes);
  }
  for (const auto* side : {&p.a_first, &p.b_first}) {
    for (const Result& r : *side) {
      f.draws += r.winner == 3, f.unfinished += r.winner == 0;
      f.ones += r.winner == 1, f.decided += r.winner == 1 || r.winner == 2;
    }
  }
  std::sort(passes.begin(), passes.end());
  f.median = passes.empty() ? 0 : passes[passes.size() / 2];
  f.longest = passes.empty() ? 0 : passes.back();
  return f;
}

void Run(std::vector<Pairing>& pairings, int matches, uint64_t first_seed, int jobs) {
  struct Job {
    Pairing* pairing;
    bool swapped;
    int first;  // the first match of the sitting
  };
  std::vector<Job> work;
  for (Pairing& p : pairings) {
    p.a_first.assign(matches, {});
    p.b_first.assign(matches, {});
    for (int m = 0; m < matches; m += p.sitting) work.push_back({&p, false, m}), work.push_back({&p, true, m});
  }
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t j; (j = next++) < work.size();) {
      const Job& job = work[j];
      Pairing& p = *job.pairing;
      // A new seed for every match (or sitting), the swapped ones too: a mirror match
      // is then 2 x N matches, not N played twice.
      const uint64_t seed = first_seed + 2 * static_cast<uint64_t>(job.first) + (job.swapped ? 1 : 0);
      const int n = std::min(p.sitting, matches - job.first);
      const std::vector<Result> r = job.swapped ? PlaySitting(p.b, p.a, seed, n) : PlaySitting(p.a, p.b, seed, n);
      std::copy(r.begin(), r.end(), (job.swapped ? p.b_first : p.a_first).begin() + job.first);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
}

void Percent(int n, int of) { std::printf(" %.1f%% |", of ? 100.0 * n / of : 0.0); }

// B's view: how often the yardstick (B) beats the computer (A).
void PrintAgainst(const char* title, const std::vector<Pairing>& pairings, int matches) {
  std::printf(
      "\n%s\n\n| computer | against | it wins as player 1 | as player 2 | it wins | computer wins | draws | "
      "unfinished | median passes | longest |\n|---|---|---|---|---|---|---|---|---|---|\n",
      title);
  for (const Pairing& p : pairings) {
    const Figures f = Count(p);
    const int b1 = 0 + static_cast<int>(std::count_if(p.b_first.begin(), p.b_first.end(),
                                                      [](const Result& r) { return r.winner == 1; }));
    std::printf("| %s | %s | %d/%d | %d/%d |", p.a.Name().c_str(), p.b.Name().c_str(), b1, matches, f.b_wins - b1,
                matches);
    Percent(f.b_wins, 2 * matches);
    Percent(f.a_wins1 + f.a_wins2, 2 * matches);
    std::printf(" %d | %d | %d | %d |\n", f.draws, f.unfinished, f.median, f.longest);
  }
  std::fflush(stdout);
}

void PrintLevels(const std::vector<Pairing>& pairings, int matches) {
  std::printf(
      "\nLevel against level\n\n| A | B | A wins as player 1 | as player 2 | A wins | B wins | draws | "
      "unfinished | player 1 wins | median passes | longest |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Pairing& p : pairings) {
    const Figures f = Count(p);
    std::printf("| %s | %s | %d/%d | %d/%d |", p.a.Name().c_str(), p.b.Name().c_str(), f.a_wins1, matches, f.a_wins2,
                matches);
    Percent(f.a_wins1 + f.a_wins2, 2 * matches);
    Percent(f.b_wins, 2 * matches);
    std::printf(" %d | %d |", f.draws, f.unfinished);
    Percent(f.ones, f.decided);
    std::printf(" %d | %d |\n", f.median, f.longest);
  }
  std::fflush(stdout);
}

bool Wants(std::string_view only, std::string_view table) {
  return only.empty() || ("," + std::string(only) + ",").find("," + std::string(table) + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 100, reaction = 15, sitting = 20;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  uint64_t first_seed = 1;
  std::string only;
  auto number = [&](int& i) { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--matches") {
      matches = number(i);
    } else if (a == "--reaction") {
      reaction = number(i);
    } else if (a == "--jobs") {
      jobs = number(i);
    } else if (a == "--sitting") {
      sitting = number(i);
    } else if (a == "--seed" && i + 1 < argc) {
      first_seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: daxo-strength [--matches N] [--seed FIRST] [--jobs N] [--reaction PASSES] "
                   "[--sitting N] [--only reactive,adaptive,levels,tricks]\n");
      return 2;
    }
  }
  if (matches < 1 || jobs < 1 || reaction < 4 || sitting < 1) {
    std::fprintf(stderr,
                 "daxo-strength: --matches, --jobs and --sitting need a whole number >= 1, "
                 "--reaction one >= 4\n");
    return 2;
  }
  const Level fixed[] = {Level::kEasy, Level::kNormal, Level::kHard, Level::kExpert};
  std::printf("Each pairing: %d matches with each side as player 1, a new seed for each.\n", matches);

  if (Wants(only, "reactive")) {
    std::vector<Pairing> pairings;
    for (Level level : fixed) pairings.emplace_back(Computer(level), Reactive(reaction));
    Run(pairings, matches, first_seed, jobs);
    PrintAgainst("Against the reactive player", pairings, matches);
  }
  if (Wants(only, "adaptive")) {
    std::vector<Pairing> pairings;
    for (int r : {12, 15, 20, 25}) pairings.emplace_back(Computer(Level::kAdaptive), Reactive(r), sitting);
    Run(pairings, matches, first_seed, jobs);
    PrintAgainst(
        ("Adaptive against the reactive player, in sittings of " + std::to_string(sitting) + " matches").c_str(),
        pairings, matches);
  }
  if (Wants(only, "levels")) {
    std::vector<Pairing> pairings;
    for (size_t a = 0; a < std::size(fixed); ++a)
      for (size_t b = a; b < std::size(fixed); ++b) pairings.emplace_back(Computer(fixed[a]), Computer(fixed[b]));
    Run(pairings, matches, first_seed, jobs);
    PrintLevels(pairings, matches);
  }
  if (Wants(only, "tricks")) {
    std::vector<Pairing> pairings;
    for (Level level : fixed)
      for (Trick trick : daxo::opponent::kTricks) pairings.emplace_back(Computer(level), TrickSide(trick));
    // Adaptive, in sittings, as it moves.
    for (Trick trick : daxo::opponent::kTricks)
      pairings.emplace_back(Computer(Level::kAdaptive), TrickSide(trick), sitting);
    Run(pairings, matches, first_seed, jobs);
    PrintAgainst(("Against the tricks (adaptive in sittings of " + std::to_string(sitting) + " matches)").c_str(),
                 pairings, matches);
  }
  return 0;
}
