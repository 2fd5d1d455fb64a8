#pragma once
// The program's command line: a table of options, and a parser that reads it. The
// page's address is read through a table of the same kind (page_options.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_bindings.h"
#include "opponent/computer.h"

namespace daxo::app {

// A match with a friend on another computer.
struct OnlineOptions {
  // kRoom: host a room on a signaling server; kHost: wait on a UDP port; kJoin: either.
  enum class Role { kNone, kHost, kRoom, kJoin } role = Role::kNone;
  uint16_t port = 7777;  // the host's UDP port
  std::string join;  // a room, a room's link or HOST[:PORT], as given
  int delay = 2;  // passes between a key and the pass it acts in
  bool delay_given = false;
  // A room's servers, when given: the signaling server, STUN ("none": none) and a TURN
  // relay; and the site whose page a friend may open instead.
  std::optional<std::string> signal, stun, turn, site;
  bool relay_only = false;  // every packet through the TURN relay
  bool any() const { return role != Role::kNone; }
};

// What the game should do beyond playing.
struct Options {
  bool stats = false;  // a frame report on standard error at the end
  // A window (true) or full screen (false) for this run; unset: as remembered.
  std::optional<bool> window;
  std::string record;  // the key events that reach the game, written as a key script here
  std::string trace;  // the game state after every pass, written here
  bool force = false;  // the two above may replace files that exist
  std::string play;  // a key script shown in place of the keyboard
  bool exit_at_end = false;  // ... and the program ends after its last event
  int pause_at = 0;  // after this pass the frame stays until Escape (the page's pause-at); 0: never
  opponent::ComputerOptions computer;  // the fighters the computer plays
  bool seed_given = false;  // otherwise the computer's seed comes from the clock
  OnlineOptions online;
};

// What a command line asks for: play with `options`, or, when `exit_status` is
// set, end at once after writing `out` to standard output and `err` to standard error.
struct Command {
  Options options;
  std::optional<int> exit_status;
  std::string out;
  std::string err;
  bool help = false;  // `out` is the usage, which a program may write again with its keys
};

// One option of a table, which `apply` records in the `Target` that its parser fills.
template <typename Target>
struct OptionRow {
  std::string_view name;  // with its dashes: "--stats"
  std::string_view value;  // its argument's name in the usage ("FILE"); empty: none
  std::string_view help;
  void (*apply)(Target& target, std::string_view value);
};

// The option of `table` called `name` (with its dashes); null for none.
template <typename Target>
const OptionRow<Target>* FindOption(std::span<const OptionRow<Target>> table, std::string_view name) {
  for (const OptionRow<Target>& option : table)
    if (option.name == name) return &option;
  return nullptr;
}

// One option of the command line. An option with a `value` takes one argument, as
// `--name VALUE` or `--name=VALUE`; `apply` records it, or ends the command. A value
// named in brackets ("[PORT]") may be left out: then `apply` gets an empty one.
using OptionSpec = OptionRow<Command>;

// The options `daxo` takes.
std::span<const OptionSpec> ProgramOptions();

// The usage text for a table, with the fighters' keys as `keys` has them.
std::string Usage(std::span<const OptionSpec> table, const KeyBindings& keys = KeyBindings::Usual());

// Reads the arguments after the program's name, left to right. A mistake ends the
// command with status 2 and one line on standard error.
Command ParseCommandLine(std::span<const std::string_view> args, std::span<const OptionSpec> table = ProgramOptions());
Command ParseCommandLine(int argc, const char* const* argv);

}  // namespace daxo::app
