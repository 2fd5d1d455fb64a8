// Plays many headless matches between the computer's levels, an idle player and a
// random key masher, each pairing on both sides with a new seed per match, and prints
// a table of who won.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/playback.h"
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "core/keyboard.h"
#include "opponent/computer.h"
#include "opponent/model.h"

namespace {

using daxo::opponent::Level;

// Who plays a side.
struct Player {
  std::string_view name;
  std::optional<Level> level;  // the computer at this level
  bool masher = false;  // otherwise idle
};

constexpr Player kPlayers[] = {
    {"easy", Level::kEasy}, {"normal", Level::kNormal}, {"hard", Level::kHard}, {"idle", {}}, {"masher", {}, true},
};

constexpr int kMatchPasses = 20000;  // a match still running after this many passes counts as unfinished
constexpr int16_t kSpace = 32;

// One match from the title: 1 or 2 for the winner, 3 for a draw, 0 for unfinished.
int PlayMatch(const Player& one, const Player& two, uint64_t seed) {
  daxo::VirtualPlatform sys(daxo::VirtualPlatform::Options{});
  daxo::app::PlaybackOptions inputs;
  inputs.computer.seed = seed;
  inputs.computer.side[0] = one.level;
  inputs.computer.side[1] = two.level;
  daxo::app::Playback layer(sys, std::move(inputs));
  daxo::Game g(layer, daxo::Pictures::BuiltIn());
  daxo::opponent::Chance masher(seed * 7919 + 17);
  bool held[3][4] = {};
  int in_match = 0, winner = 0;
  g.after_branch = [&](const std::string&) {
    const daxo::GameState& s = g.state;
    std::vector<daxo::VirtualEvent> events;
    if (s.MODE == "TITLE") {
      events.push_back({daxo::WindowEvent::Kind::kKeyDown, kSpace});
      events.push_back({daxo::WindowEvent::Kind::kKeyUp, kSpace});
    } else if (s.MODE == "DEMO") {
      winner = s.WINNER;
      throw daxo::ProcessExit{0};
    } else if (s.MODE == "GAME" && ++in_match > kMatchPasses) {
      throw daxo::ProcessExit{0};
    }
    for (int p = 1; p <= 2; ++p) {
      if (!(p == 1 ? one : two).masher || s.MODE != "GAME") continue;
      const daxo::FighterKeys& c = daxo::kFighterKeys[p];
      const int16_t codes[4] = {c.jump.code, c.straight.code, c.up.code, c.down.code};
      for (int k = 0; k < 4; ++k) {
        if (masher.Next() >= 1.0 / 6) continue;
        held[p][k] = !held[p][k];
        events.push_back({held[p][k] ? daxo::WindowEvent::Kind::kKeyDown : daxo::WindowEvent::Kind::kKeyUp, codes[k]});
      }
    }
    sys.QueueEvents(events);
  };
  layer.Attach(g);
  daxo::RunForm1(g);
  return winner;
}

struct Tally {
  int wins[4] = {};  // unfinished, player 1, player 2, draw
};

}  // namespace

int main(int argc, char** argv) {
  int matches = 100;
  uint64_t first_seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--matches" && i + 1 < argc) {
      matches = std::atoi(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      first_seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: daxo-strength [--matches N] [--seed FIRST]\n");
      return 2;
    }
  }
  if (matches < 1) {
    std::fprintf(stderr, "daxo-strength: --matches needs a whole number >= 1\n");
    return 2;
  }
  std::printf(
      "| A | B | A wins as player 1 | A wins as player 2 | A wins | B wins | draws | unfinished | player 1 wins |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  // Each level against each level and the others; last, two mashers, which show how
  // the rules alone split the sides.
  const int n = static_cast<int>(std::size(kPlayers));
  std::vector<std::pair<int, int>> pairings;
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < n; ++b) pairings.emplace_back(a, b);
  pairings.emplace_back(n - 1, n - 1);
  for (const auto& [a, b] : pairings) {
    {
      const Player& A = kPlayers[a];
      const Player& B = kPlayers[b];
      Tally as_one, as_two;
      for (int m = 0; m < matches; ++m) {
        // A new seed for every match, the swapped ones too: a mirror match is then
        // 2 x N matches, not N played twice.
        const uint64_t seed = first_seed + 2 * static_cast<uint64_t>(m);
        ++as_one.wins[PlayMatch(A, B, seed)];
        ++as_two.wins[PlayMatch(B, A, seed + 1)];
      }
      const int a_wins1 = as_one.wins[1], a_wins2 = as_two.wins[2];
      const int b_wins = as_one.wins[2] + as_two.wins[1];
      const int draws = as_one.wins[3] + as_two.wins[3];
      const int unfinished = as_one.wins[0] + as_two.wins[0];
      const double all = 2.0 * matches;
      // Of the matches with a winner, the share player 1 won: in a mirror match, the
      // advantage of a side.
      const int ones = as_one.wins[1] + as_two.wins[1], decided = ones + as_one.wins[2] + as_two.wins[2];
      std::printf("| %s | %s | %d/%d | %d/%d | %.1f%% | %.1f%% | %d | %d | %.1f%% |\n", std::string(A.name).c_str(),
                  std::string(B.name).c_str(), a_wins1, matches, a_wins2, matches, 100 * (a_wins1 + a_wins2) / all,
                  100 * b_wins / all, draws, unfinished, decided ? 100.0 * ones / decided : 0.0);
      std::fflush(stdout);
    }
  }
  return 0;
}
