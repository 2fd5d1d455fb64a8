/*
 * Turns the program's arguments into a Command. Each argument is looked up by name in a constant
 * table of OptionSpec rows. Its value comes from "=VALUE" or from the next argument, and the row's
 * apply function writes it into the Command's Options or ends the command through End or Mistake.
 * Parsing stops at the first option that sets exit_status, and CheckCombination runs only when
 * none did, refusing options that clash. Usage walks the same table to build the help text, then
 * adds the key layout from KeyBindings and the computer's levels, so a new row shows up in both
 * the parse and the help.
 */
#include "app/options.h"

#include "core/keyboard.h"
#include "record/script.h"

#include <algorithm>
#include <array>
#include <utility>

#ifndef DAXO_VERSION
#error "DAXO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace daxo::app {
namespace {

// Every mistake ends with this status, while --help and --version end with 0, so a script can tell
// a misused command from a request for text.
constexpr int kUsageError = 2;

// ParseCommandLine checks exit_status after each option's apply returns, so setting it here ends
// the parse after the current option.
void End(Command& command, int status, std::string out, std::string err) {
  command.exit_status = status;
  command.out = std::move(out);
  command.err = std::move(err);
}

// The line names the program and points to --help, as in "daxo: unknown option '--x' (try --help)"
// on standard error, with nothing on standard output.
void Mistake(Command& command, const std::string& what) {
  End(command, kUsageError, "", "daxo: " + what + " (try --help)\n");
}

// The side of an online match; false, the command ended, when the other side was
// already taken.
bool TakeRole(Command& command, OnlineOptions::Role role) {
  OnlineOptions& online = command.options.online;
  // Giving the same role twice is allowed, and the later value wins: "--host 8000 --host 9000"
  // keeps port 9000. Only a different role is refused.
  if (online.any() && online.role != role) {
    Mistake(command, "only one of --online, --host and --join can be used");
    return false;
  }
  online.role = role;
  return true;
}

// A new option is one more line here.
constexpr std::array kProgramOptions{
    OptionSpec{"--stats", "", "print a frame report on standard error when the game ends",
               [](Command& c, std::string_view) { c.options.stats = true; }},
    OptionSpec{"--window", "", "play in a window this time (Alt+Enter switches at any moment, and is remembered)",
               [](Command& c, std::string_view) { c.options.window = true; }},
    OptionSpec{"--fullscreen", "", "play full screen this time",
               [](Command& c, std::string_view) { c.options.window = false; }},
    OptionSpec{"--record", "FILE", "write every key pressed and let go to FILE, to watch or replay later",
               [](Command& c, std::string_view v) { c.options.record = v; }},
    OptionSpec{"--play", "FILE", "show the recording in FILE; the keyboard is ignored, except Escape",
               [](Command& c, std::string_view v) { c.options.play = v; }},
    OptionSpec{"--exit-at-end", "", "with --play: end the program after the recording's last event",
               [](Command& c, std::string_view) { c.options.exit_at_end = true; }},
    OptionSpec{"--trace", "FILE", "write the game's state after every frame to FILE (one JSON line each)",
               [](Command& c, std::string_view v) { c.options.trace = v; }},
    OptionSpec{"--force", "", "let --record and --trace replace a file that exists",
               [](Command& c, std::string_view) { c.options.force = true; }},
    OptionSpec{"--cpu", "SIDES",
               "the computer plays side 1 (left) or 2 (right), or both: 2, 2:hard, 1:easy,2:normal "
               "(LEVEL easy, normal, hard, expert or adaptive; normal if not named)",
               [](Command& c, std::string_view v) {
                 std::string error;
                 // A failed parse ends the command with ParseSides's own message after the
                 // option's name.
                 if (!opponent::ParseSides(v, c.options.computer, error)) Mistake(c, "--cpu: " + error);
               }},
    OptionSpec{"--seed", "N",
               "the computer's random source (from the clock if not given); the same seed and keys give the same "
               "match",
               [](Command& c, std::string_view v) {
                 std::string error;
                 if (!opponent::ParseSeed(v, c.options.computer.seed, error)) Mistake(c, "--seed: " + error);
                 // This lets CheckCombination refuse --seed without --cpu. A seed that failed to
                 // parse has already ended the command, so CheckCombination never runs in that
                 // case.
                 c.options.seed_given = true;
               }},
    OptionSpec{"--host", "[PORT]",
               "play a friend on another computer: wait for them to join, on UDP PORT (7777 if not given); you "
               "play on the left",
               [](Command& c, std::string_view v) {
                 // The role is taken first, so a clash with --online or --join is reported before
                 // the port is looked at.
                 if (!TakeRole(c, OnlineOptions::Role::kHost)) return;
                 // With no value, which the bracketed [PORT] allows, the port stays at its default
                 // of 7777.
                 if (v.empty()) return;
                 const auto port = ParseWhole(std::string(v));
                 // The range is checked on the long long before the cast to uint16_t, because
                 // 65536 would otherwise wrap to 0.
                 if (!port || *port < 1 || *port > 65535) {
                   Mistake(c, "--host: the port must be a number from 1 to 65535, not '" + std::string(v) + "'");
                   return;
                 }
                 c.options.online.port = static_cast<uint16_t>(*port);
               }},
    OptionSpec{"--online", "",
               "play a friend anywhere: make a room on the signaling server and wait for them to join it from "
               "the game or its page (no port to forward); you play on the left",
               [](Command& c, std::string_view) { TakeRole(c, OnlineOptions::Role::kRoom); }},
    OptionSpec{"--join", "ROOM|LINK|HOST[:PORT]",
               "play a friend who waits with --online in room ROOM (or a page's room LINK), or with --host on "
               "the computer HOST (port 7777 if not given); you play on the right. A name with no dot or colon "
               "that is not a local host name is a room; room:NAME always is",
               [](Command& c, std::string_view v) {
                 // The value is kept exactly as given; this parse does not decide whether it is a
                 // room, a link or HOST[:PORT].
                 if (!TakeRole(c, OnlineOptions::Role::kJoin)) return;
                 c.options.online.join = v;
               }},
    OptionSpec{"--signal", "URL", "rooms: the signaling server where players meet (PeerJS's public one if not given)",
               [](Command& c, std::string_view v) { c.options.online.signal = std::string(v); }},
    OptionSpec{"--stun", "URL|none",
               "rooms: the STUN server that finds your address as the internet sees it (a public one if not "
               "given); none for none, on a private network",
               [](Command& c, std::string_view v) { c.options.online.stun = std::string(v); }},
    OptionSpec{"--turn", "turn:USER:PASS@HOST:PORT",
               "rooms: a TURN relay, for networks that let no direct connection through",
               [](Command& c, std::string_view v) { c.options.online.turn = std::string(v); }},
    OptionSpec{"--relay", "",
               "rooms: send everything through the --turn relay, so the other player never learns "
               "your address",
               [](Command& c, std::string_view) { c.options.online.relay_only = true; }},
    OptionSpec{"--site", "URL",
               "where the game's page is served: --online then prints the page's link for the room too "
               "(remembered)",
               [](Command& c, std::string_view v) {
                 // Only the scheme is checked; the rest of the address is kept as written.
                 if (!v.starts_with("http://") && !v.starts_with("https://")) {
                   Mistake(c, "--site must be the page's address, such as https://example.org/daxo/, not '" +
                                  std::string(v) + "'");
                   return;
                 }
                 c.options.online.site = std::string(v);
               }},
    OptionSpec{"--delay", "N",
               "online: passes between a key and what it does, 0 to 8 (2 if not given; the host's counts); more "
               "hides a slower link, less feels quicker",
               [](Command& c, std::string_view v) {
                 const auto delay = ParseWhole(std::string(v));
                 if (!delay || *delay < 0 || *delay > 8) {
                   Mistake(c, "--delay must be a number from 0 to 8, not '" + std::string(v) + "'");
                   return;
                 }
                 c.options.online.delay = static_cast<int>(*delay);
                 // This lets CheckCombination refuse --delay without an online role. When --delay
                 // is absent, delay keeps its default of 2.
                 c.options.online.delay_given = true;
               }},
    OptionSpec{"--help", "", "print this help and end",
               [](Command& c, std::string_view) {
                 End(c, 0, Usage(ProgramOptions()), "");
                 // The help text was built with the usual bindings; this flag lets the program
                 // write the usage again with the player's own keys.
                 c.help = true;
               }},
    OptionSpec{"--version", "", "print the version and end",
               [](Command& c, std::string_view) { End(c, 0, "daxo " DAXO_VERSION "\n", ""); }},
};

// Options that only mean something together with another, or not with it.
void CheckCombination(Command& command) {
  const Options& o = command.options;
  // Only the first clash in this order is reported. For example, "--record a --play b --force"
  // passes the --force test, because a record file is named, and reports only the record and play
  // clash.
  if (o.exit_at_end && o.play.empty()) {
    Mistake(command, "--exit-at-end goes with --play");
  } else if (o.force && o.record.empty() && o.trace.empty()) {
    Mistake(command, "--force goes with --record or --trace");
  } else if (!o.record.empty() && !o.play.empty()) {
    Mistake(command, "--record and --play cannot be used together");
  } else if (o.seed_given && !o.computer.any()) {
    Mistake(command, "--seed goes with --cpu");
  } else if (!o.record.empty() && o.record == o.trace) {
    Mistake(command, "--record and --trace need two different files");
  } else if (o.online.delay_given && !o.online.any()) {
    Mistake(command, "--delay goes with --online, --host or --join");
  } else if ((o.online.signal || o.online.stun || o.online.turn || o.online.relay_only) &&
             o.online.role != OnlineOptions::Role::kRoom && o.online.role != OnlineOptions::Role::kJoin) {
    Mistake(command, "--signal, --stun, --turn and --relay go with --online or --join");

  } else if (o.online.any() && !o.play.empty()) {
    Mistake(command, "--play cannot be used in an online match");
  } else if (o.online.any() && o.computer.any()) {
    Mistake(command, "--cpu cannot be used in an online match");
  }
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const OptionSpec> ProgramOptions() { return kProgramOptions; }

namespace {

// A line of the help: `left` in a column of its own, then `right`.
std::string HelpLine(std::string left, std::string_view right) {
  // The left column is padded to 22 characters, or to its length plus two when it is longer, so a
  // long option still leaves two spaces. For example, "  --stats" (9 characters) is padded to 22.
  left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
  return (left += right) += '\n';
}

// Both players' keys as the player laid them out, so the help cannot name others.
std::string KeysHelp(const KeyBindings& bindings) {
  // Only the keyboard keys come from the bindings; the controller column is fixed text.
  const struct {
    const char* action;
    Action key;
    const char* pad;
  } rows[] = {
      {"jump", Action::kJump, "D-pad up, left stick pushed up, either shoulder button"},
      {"straight missile", Action::kStraight, "X (west) or B (east)"},
      {"curving up", Action::kUp, "Y (north)"},
      {"curving down", Action::kDown, "A (south)"},
  };
  std::string text = "\nKeys:\n" + HelpLine("", "player 1  player 2  game controller (each player its own)");
  for (const auto& row : rows) {
    std::string keys;
    for (int p = 1; p <= 2; ++p) {
      // A key of 0 means the action has no key and is shown as "none".
      const int16_t key = bindings.Key({p, row.key});
      std::string name = key ? KeyName(key) : "none";
      // Each name is padded to at least 10 characters, or to its length plus one when it is
      // longer, which lines it up under the "player 1  " heading.
      name.resize(std::max<size_t>(name.size() + 1, 10), ' ');
      keys += name;
    }
    text += HelpLine(std::string("  ") + row.action, keys + row.pad);
  }
  return text +
         "On the title any key or controller button starts a match. Escape quits, at any moment.\n"
         "The keys can be moved in the settings file: p1-jump=W, p2-down=Space, ...\n"
         "Alt+Enter switches between full screen and a window.\n"
         "The first controller plays player 1, the second player 2.\n";
}

// What each of the computer's levels is like.
std::string LevelsHelp() {
  // The names in the left column match the levels that --cpu accepts after a colon.
  return "\nThe computer's levels (--cpu):\n" +
         HelpLine("  easy, normal, hard", "each stronger than the last; all react as fast as a person can, at best") +
         HelpLine("  expert", "reacts faster than a person can") +
         HelpLine("  adaptive", "starts at normal and adjusts between matches to keep the matches close");
}

}  // namespace

std::string Usage(std::span<const OptionSpec> table, const KeyBindings& keys) {
  std::string text =
      "usage: daxo [OPTION]...\nTwo fighters, one keyboard. Escape quits. Alone? daxo --cpu 2 puts the computer on the "
      "right.\n\n";
  // Each row becomes one line: the name, then its value's name if it has one, as in "  --record
  // FILE", followed by its help in the second column.
  for (const OptionSpec& o : table) {
    std::string left = "  ";
    left += o.name;
    if (!o.value.empty()) (left += ' ') += o.value;
    text += HelpLine(left, o.help);
  }
  return text + KeysHelp(keys) + LevelsHelp();
}

Command ParseCommandLine(std::span<const std::string_view> args, std::span<const OptionSpec> table) {
  Command command;
  // The loop stops as soon as an apply or a mistake sets exit_status. So "--help --bogus" prints
  // the help and never looks at --bogus, because an optional holding 0 still counts as set.
  for (size_t i = 0; i < args.size() && !command.exit_status; ++i) {
    const std::string_view arg = args[i];
    // There are no positional arguments: a word without a dash, or a lone "-", is refused.
    if (!arg.starts_with('-') || arg == "-") {
      Mistake(command, "unexpected argument '" + std::string(arg) + "'");
      break;
    }
    // The name ends at the first '=', so "--record=a=b" looks up "--record" with the value "a=b".
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = FindOption(table, name);
    if (!option) {
      Mistake(command, "unknown option '" + std::string(name) + "'");
      break;
    }
    std::string_view value;
    if (option->value.empty()) {
      if (equals != std::string_view::npos) {
        Mistake(command, "option '" + std::string(name) + "' takes no value");
        break;
      }
    } else if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !(option->value.starts_with('[') && args[i + 1].starts_with('-'))) {
      value = args[++i];
    }
    // A required value that ends up empty is refused, for example "--record=" or "--record" as the
    // last argument.
    if (!option->value.empty() && !option->value.starts_with('[') && value.empty()) {
      Mistake(command, "option '" + std::string(name) + "' needs a " + std::string(option->value));
      break;
    }
    option->apply(command, value);
  }
  // Combinations are checked only when every option went through, so an earlier mistake is never
  // replaced by a combination message.
  if (!command.exit_status) CheckCombination(command);
  return command;
}

Command ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // argv[0], the program's name, is skipped. The views only borrow argv during the parse, because
  // each option copies any value it keeps into a string.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace daxo::app
