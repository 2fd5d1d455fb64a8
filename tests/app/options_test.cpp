// The command line: each option, and every kind of mistake ending with one line and
// status 2 before the game starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "core/keyboard.h"
#include "core/match.h"
#include "support/test_game.h"

namespace daxo::app {
namespace {

// Builds the command as typed, "daxo" followed by each argument after a space, so that a failing
// case's trace shows its arguments; with no arguments it is just "daxo".
std::string Joined(const std::vector<std::string_view>& args) {
  std::string line = "daxo";
  for (const auto a : args) (line += ' ') += a;
  return line;
}

// One row of the table: the arguments, the exit status expected (nullopt when parsing lets the
// game run), whether --stats ended up set, and the exact text expected on the error stream.
struct Case {
  std::vector<std::string_view> args;
  std::optional<int> exit_status;  // empty: the game runs
  bool stats;
  std::string err;
};

// Each mistake ends with status 2 and one error line that quotes the offending argument as given.
// Order decides which of two ending options wins: "--help --foo" exits 0, but "--foo --help" fails
// on --foo. In "--stats extra", stats is still true, because --stats was taken before the stray
// argument stopped parsing.
TEST(CommandLine, TableOfCases) {
  const Case cases[] = {
      {{}, std::nullopt, false, ""},
      {{"--stats"}, std::nullopt, true, ""},
      {{"--stats", "--stats"}, std::nullopt, true, ""},
      {{"--foo"}, 2, false, "daxo: unknown option '--foo' (try --help)\n"},
      {{"--st"}, 2, false, "daxo: unknown option '--st' (try --help)\n"},  // no abbreviations
      {{"-s"}, 2, false, "daxo: unknown option '-s' (try --help)\n"},
      {{"--"}, 2, false, "daxo: unknown option '--' (try --help)\n"},
      {{"script.txt"}, 2, false, "daxo: unexpected argument 'script.txt' (try --help)\n"},
      {{"-"}, 2, false, "daxo: unexpected argument '-' (try --help)\n"},
      {{"--stats", "extra"}, 2, true, "daxo: unexpected argument 'extra' (try --help)\n"},
      {{"--stats=yes"}, 2, false, "daxo: option '--stats' takes no value (try --help)\n"},
      {{"--help", "--foo"}, 0, false, ""},  // the first option that ends the command wins
      {{"--foo", "--help"}, 2, false, "daxo: unknown option '--foo' (try --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command got = ParseCommandLine(c.args);
    EXPECT_EQ(got.exit_status, c.exit_status);
    EXPECT_EQ(got.options.stats, c.stats);
    EXPECT_EQ(got.err, c.err);
    // A mistake writes nothing to standard output; its one line goes to the error stream alone.
    if (c.exit_status == 2) {
      EXPECT_EQ(got.out, "");
    }
  }
}

// The display choice is an optional bool: nullopt when neither --window nor --fullscreen is given.
// Otherwise the later of the two sets it, even with other options between them.
TEST(CommandLine, TheDisplayForThisRun) {
  const struct {
    std::vector<std::string_view> args;
    std::optional<bool> window;
  } cases[] = {
      {{}, std::nullopt},  // as remembered
      {{"--window"}, true},
      {{"--fullscreen"}, false},
      {{"--window", "--fullscreen"}, false},  // the last one counts
      {{"--fullscreen", "--stats", "--window"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command got = ParseCommandLine(c.args);
    EXPECT_FALSE(got.exit_status);
    EXPECT_EQ(got.options.window, c.window);
  }
}

// Help exits 0 with nothing on the error stream. Each entry of ProgramOptions() must appear as two
// spaces, its name and a space, which is how a row of the help's option list is matched here.
TEST(CommandLine, HelpListsEveryOptionOnStandardOutput) {
  const Command got = ParseCommandLine(std::vector<std::string_view>{"--help"});
  ASSERT_EQ(got.exit_status, 0);
  EXPECT_EQ(got.err, "");
  EXPECT_TRUE(got.out.starts_with("usage: daxo")) << got.out;
  for (const OptionSpec& o : ProgramOptions())
    EXPECT_NE(got.out.find("  " + std::string(o.name) + " "), std::string::npos) << o.name << " missing from\n"
                                                                                 << got.out;
}

// The help's keys, pressed in a match, do what the help says they do, for each player.
TEST(CommandLine, HelpNamesTheKeysTheGameTakes) {
  // Each action's help row is found as a newline, two spaces, the action's name and a space. It is
  // followed by two single-character keys: the first is player 1's, the second player 2's.
  const std::string help = ParseCommandLine(std::vector<std::string_view>{"--help"}).out;
  const struct {
    std::string action;
    // Tells whether player p's action took effect in the state, judged from the JUMP flags or from
    // the sixth entry of the player's MDY row. Magnitude below 1 but nonzero counts as straight,
    // below -1 as curving up, above 1 as curving down.
    bool (*done)(const GameState& s, int p);
  } actions[] = {
      {"jump", [](const GameState& s, int p) { return (p == 1 ? s.JUMP1 : s.JUMP2) == 1; }},
      {"straight missile",
       [](const GameState& s, int p) { return s.MDY[p - 1][5] != 0 && std::abs(s.MDY[p - 1][5]) < 1; }},
      {"curving up", [](const GameState& s, int p) { return s.MDY[p - 1][5] < -1; }},
      {"curving down", [](const GameState& s, int p) { return s.MDY[p - 1][5] > 1; }},
  };
  for (const auto& a : actions) {
    const size_t row = help.find("\n  " + a.action + " ");
    ASSERT_NE(row, std::string::npos) << a.action << " missing from\n" << help;
    char keys[2] = {};
    // The offset skips the newline, the two spaces and the name. " %c %c" skips blanks and reads
    // one character per key, so sscanf returns 2 only when both keys are present.
    ASSERT_EQ(std::sscanf(help.c_str() + row + a.action.size() + 3, " %c %c", &keys[0], &keys[1]), 2) << a.action;
    for (int p = 1; p <= 2; ++p) {
      SCOPED_TRACE(a.action + ", player " + std::to_string(p) + ": " + keys[p - 1]);
      // A fresh game is put straight into a match, with both fighters at 640 HP and Y 250. Then
      // the key is pressed once and one match frame runs.
      testing::TestGame t;
      GameState& s = t.s();
      s.MODE = Mode::kGame;
      s.WAITMS = 15;
      s.HP1 = s.HP2 = 640;
      s.Y1 = s.Y2 = 250;
      Form_KeyDown(t.g, keys[p - 1], 0);
      MatchFrame(t.g);
      EXPECT_TRUE(a.done(s, p));
      // The same key must leave the other fighter untouched, so each key in the help belongs to
      // one player only.
      EXPECT_FALSE(a.done(s, 3 - p)) << "the other player's fighter moved";
    }
  }
}

// Every level of the computer is named in the help, with what it is like, and in the
// words of a mistaken --cpu; each is taken.
TEST(CommandLine, EveryLevelOfTheComputerIsNamed) {
  // Names are searched only after the "The computer's levels" heading, so a level name that
  // happens to occur earlier in the help does not count.
  const std::string help = ParseCommandLine(std::vector<std::string_view>{"--help"}).out;
  const size_t levels = help.find("The computer's levels");
  ASSERT_NE(levels, std::string::npos) << help;
  // "best" is not a level, and the error for it must list every level's name.
  const std::string mistake = ParseCommandLine(std::vector<std::string_view>{"--cpu", "2:best"}).err;
  for (opponent::Level level : opponent::kLevels) {
    const std::string name(opponent::NameOf(level));
    SCOPED_TRACE(name);
    EXPECT_NE(help.find(name, levels), std::string::npos);
    EXPECT_NE(mistake.find(name), std::string::npos) << mistake;
    const std::string sides = "2:" + name;
    // "2:" followed by a level's name must parse, and it sets side[1], the second player's entry.
    const Command got = ParseCommandLine(std::vector<std::string_view>{"--cpu", sides});
    ASSERT_FALSE(got.exit_status) << got.err;
    EXPECT_EQ(got.options.computer.side[1], level);
  }
}

TEST(CommandLine, VersionIsTheProjectsOnOneLine) {
  const Command got = ParseCommandLine(std::vector<std::string_view>{"--version"});
  ASSERT_EQ(got.exit_status, 0);
  unsigned number[3] = {};
  char end = 0;
  // The %c after the three numbers makes sscanf return 4 only if a character follows them. That
  // character must be the output's one newline, so the output is exactly "daxo X.Y.Z" and a line
  // end.
  EXPECT_EQ(std::sscanf(got.out.c_str(), "daxo %u.%u.%u%c", &number[0], &number[1], &number[2], &end), 4) << got.out;
  EXPECT_EQ(end, '\n') << got.out;
  EXPECT_EQ(got.out.find('\n'), got.out.size() - 1) << got.out;
  EXPECT_EQ(got.err, "");
}

// Expected options that fill in only the five fields RecordTracePlay compares; every other field
// keeps its default.
Options Want(std::string record, std::string trace, bool force, std::string play, bool exit_at_end) {
  Options o;
  o.record = std::move(record);
  o.trace = std::move(trace);
  o.force = force;
  o.play = std::move(play);
  o.exit_at_end = exit_at_end;
  return o;
}

// --trace=t.json and "--trace t.json" give the same value. The pairing rules checked here:
// --exit-at-end needs --play, --force needs --record or --trace, --record excludes --play, and
// --record and --trace must name different files.
TEST(CommandLine, RecordTracePlay) {
  const struct {
    std::vector<std::string_view> args;
    std::string err;  // empty: the game runs
    Options want;
  } cases[] = {
      {{"--record", "r.txt", "--trace=t.json", "--force"}, "", Want("r.txt", "t.json", true, "", false)},
      {{"--play", "r.txt", "--exit-at-end", "--trace", "t.json"}, "", Want("", "t.json", false, "r.txt", true)},
      {{"--exit-at-end"}, "--exit-at-end goes with --play", {}},
      {{"--force", "--play", "r.txt"}, "--force goes with --record or --trace", {}},
      {{"--record", "a", "--play", "b"}, "--record and --play cannot be used together", {}},
      {{"--record", "a", "--trace", "a"}, "--record and --trace need two different files", {}},
      {{"--play"}, "option '--play' needs a FILE", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command got = ParseCommandLine(c.args);
    if (c.err.empty()) {
      EXPECT_FALSE(got.exit_status);
      EXPECT_EQ(got.options.record, c.want.record);
      EXPECT_EQ(got.options.trace, c.want.trace);
      EXPECT_EQ(got.options.force, c.want.force);
      EXPECT_EQ(got.options.play, c.want.play);
      EXPECT_EQ(got.options.exit_at_end, c.want.exit_at_end);
    } else {
      EXPECT_EQ(got.exit_status, 2);
      // Every error here carries the same frame: "daxo: " before it and " (try --help)" and a line
      // end after it.
      EXPECT_EQ(got.err, "daxo: " + c.err + " (try --help)\n");
    }
  }
}

// An option that takes a value: the next argument, or what follows "=".
TEST(CommandLine, OptionWithValueTakesTheNextArgumentOrWhatFollowsEquals) {
  // Static because the table's handler lambdas capture nothing and can only reach it this way; it
  // is cleared before each case.
  static std::string recorded;
  // A two-row table used in place of the program's own options, so that value handling is tested
  // on its own. A non-empty second field ("FILE") marks an option that takes a value and names
  // that value in the error.
  const OptionSpec table[] = {
      {"--record", "FILE", "record the keys", [](Command&, std::string_view v) { recorded = v; }},
      {"--stats", "", "report", [](Command& c, std::string_view) { c.options.stats = true; }},
  };
  struct ValueCase {
    std::vector<std::string_view> args;
    std::optional<int> exit_status;
    std::string recorded;
    std::string err;
  };
  const ValueCase cases[] = {
      {{"--record", "keys.txt", "--stats"}, std::nullopt, "keys.txt", ""},
      {{"--record=keys.txt"}, std::nullopt, "keys.txt", ""},
      {{"--record", "--stats"}, std::nullopt, "--stats", ""},  // the next argument, whatever it looks like
      {{"--record="}, 2, "", "daxo: option '--record' needs a FILE (try --help)\n"},
      {{"--stats", "--record"}, 2, "", "daxo: option '--record' needs a FILE (try --help)\n"},
  };
  // "--record=" with nothing after it counts as a missing value, as does "--record" at the end of
  // the arguments. In "--record --stats", the value taken is "--stats", so --stats is never run as
  // an option.
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    recorded.clear();
    const Command got = ParseCommandLine(c.args, table);
    EXPECT_EQ(got.exit_status, c.exit_status);
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_EQ(got.err, c.err);
  }
}

}  // namespace
}  // namespace daxo::app

namespace daxo::app {
namespace {

// The defaults are port 7777 and delay 2. --online gives the room role. --host takes its port only
// when the next argument is a number, so "--host --delay 8" keeps port 7777 and still reads
// --delay.
TEST(CommandLine, OnlineMatch) {
  using Role = OnlineOptions::Role;
  struct Accepted {
    std::vector<std::string_view> args;
    Role role;
    uint16_t port;
    std::string join;
    int delay;
  };
  const Accepted accepted[] = {
      {{"--host"}, Role::kHost, 7777, "", 2},
      {{"--host", "9000"}, Role::kHost, 9000, "", 2},
      {{"--host=9000", "--delay", "0"}, Role::kHost, 9000, "", 0},
      // The port may be left out even before another option.
      {{"--host", "--delay", "8", "--stats"}, Role::kHost, 7777, "", 8},
      {{"--join", "example.org"}, Role::kJoin, 7777, "example.org", 2},
      {{"--join", "[::1]:9000", "--record", "r.txt"}, Role::kJoin, 7777, "[::1]:9000", 2},
      {{"--online", "--delay", "3", "--stun", "none", "--turn", "turn:u:p@h:3478", "--relay"},
       Role::kRoom,
       7777,
       "",
       3},
      {{"--join", "daxo-abc", "--signal", "http://127.0.0.1:9000/daxo"}, Role::kJoin, 7777, "daxo-abc", 2},
  };
  for (const Accepted& c : accepted) {
    // The label is the first argument and the count of arguments, which tells the accepted rows
    // apart.
    SCOPED_TRACE(std::string(c.args[0]) + " " + std::to_string(c.args.size()));
    const Command got = ParseCommandLine(c.args);
    ASSERT_FALSE(got.exit_status) << got.err;
    EXPECT_EQ(got.options.online.role, c.role);
    EXPECT_EQ(got.options.online.port, c.port);
    EXPECT_EQ(got.options.online.join, c.join);
    EXPECT_EQ(got.options.online.delay, c.delay);
  }
  // The port must be 1 to 65535 and the delay 0 to 8, and the error quotes the rejected text. The
  // three roles exclude each other in either order. The link settings need --online or --join,
  // --delay needs some role, and --play and --cpu are refused in an online match.
  const std::pair<std::vector<std::string_view>, std::string> mistakes[] = {
      {{"--host", "0"}, "--host: the port must be a number from 1 to 65535, not '0'"},
      {{"--host", "65536"}, "--host: the port must be a number from 1 to 65535, not '65536'"},
      {{"--host", "x"}, "--host: the port must be a number from 1 to 65535, not 'x'"},
      {{"--join"}, "option '--join' needs a ROOM|LINK|HOST[:PORT]"},
      {{"--online", "--host"}, "only one of --online, --host and --join can be used"},
      {{"--host", "--stun", "none"}, "--signal, --stun, --turn and --relay go with --online or --join"},
      {{"--signal", "http://a/"}, "--signal, --stun, --turn and --relay go with --online or --join"},
      {{"--site", "example.org"},
       "--site must be the page's address, such as https://example.org/daxo/, not 'example.org'"},
      {{"--host", "--join", "a"}, "only one of --online, --host and --join can be used"},
      {{"--join", "a", "--host"}, "only one of --online, --host and --join can be used"},
      {{"--delay", "2"}, "--delay goes with --online, --host or --join"},
      {{"--host", "--delay", "9"}, "--delay must be a number from 0 to 8, not '9'"},
      {{"--host", "--delay", "-1"}, "--delay must be a number from 0 to 8, not '-1'"},
      {{"--host", "--play", "r.txt"}, "--play cannot be used in an online match"},
      {{"--join", "a", "--cpu", "2"}, "--cpu cannot be used in an online match"},
  };
  for (const auto& [args, mistake] : mistakes) {
    SCOPED_TRACE(mistake);
    const Command got = ParseCommandLine(args);
    EXPECT_EQ(got.exit_status, 2);
    EXPECT_EQ(got.err, "daxo: " + mistake + " (try --help)\n");
  }
}

}  // namespace
}  // namespace daxo::app
