/*
 * Reads the page's address options, given as name and value pairs in the command line's table
 * form, into PageOptions. Some rows store their value straight into the result; others keep it as
 * text in Reading. Values that depend on each other, such as level with cpu and the test options
 * with online, are then checked after the loop in a fixed order, and the first failure becomes the
 * error. A row's own mistake goes into Reading::error, which stops the loop.
 */
#include "app/page_options.h"

#include <string_view>

#include "app/options.h"
#include "record/script.h"

namespace daxo {
namespace {

// The address as it is read: the options, the values checked once all are in (level=
// goes with cpu=, in either order), and the first mistake.
struct Reading {
  PageOptions options;
  std::string cpu, level, online, trouble;  // empty: not given (a given one is never empty)
  bool wrong_hashes = false;
  std::string error;  // set: the address is refused
};

// A new option is one more line here, and one more in bar.js or room.js, which pass it on.
constexpr app::OptionRow<Reading> kPageOptions[] = {
    {"--play", "FILE", "the recording to play in place of the keyboard, as the page stored it",
     [](Reading& r, std::string_view v) { r.options.play = v; }},
    {"--pause-at", "N", "the pass after which the frame stays, 1 or more",
     [](Reading& r, std::string_view v) {
       const std::string value(v);
       const std::optional<long long> pass = ParseWhole(value);
       // The upper bound keeps the pass inside int before the cast.
       if (!pass || *pass < 1 || *pass > 1000000000) {
         r.error = "pause-at must be a pass number of 1 or more, not \"" + value + "\"";
         return;
       }
       r.options.pause_at = static_cast<int>(*pass);
     }},
    {"--cpu", "SIDES", "the sides the computer plays: 2, 1,2, 2:hard",
     [](Reading& r, std::string_view v) { r.cpu = v; }},
    {"--level", "LEVEL", "the level of each of the computer's sides that names none",
     [](Reading& r, std::string_view v) { r.level = v; }},
    {"--seed", "N", "the computer's random source",
     [](Reading& r, std::string_view v) {
       // ParseSeed writes its message into r.error, which is then given the option's name as a
       // prefix. A non-empty error ends the loop.
       if (!opponent::ParseSeed(v, r.options.computer.seed, r.error)) r.error = "seed: " + r.error;
     }},
    {"--online", "host|join", "an online match, this page hosting it or joining one",
     [](Reading& r, std::string_view v) { r.online = v; }},
    {"--room", "ID", "the host's page, to join", [](Reading& r, std::string_view v) { r.options.room = v; }},
    {"--trace", "yes", "the online match's trace lines go to the page",
     [](Reading& r, std::string_view v) { r.options.trace = v == "yes"; }},
    {"--test-link", "DELAY,JITTER,LOSS,SEED", "loss and delay added to the page's channel",
     [](Reading& r, std::string_view v) { r.trouble = v; }},
    {"--test-desync", "yes", "wrong state hashes sent, for the other page to find",
     [](Reading& r, std::string_view v) { r.wrong_hashes = v == "yes"; }},
};

}  // namespace

std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error) {
  Reading r;
  // args holds pairs, name then value, so i steps by two; {"--cpu","2","--level","hard"} is read
  // as two options.
  for (size_t i = 0; i < args.size() && r.error.empty(); i += 2) {
    const std::string& name = args[i];
    const app::OptionRow<Reading>* option = app::FindOption<Reading>(kPageOptions, name);
    if (!option) {
      error = "unknown option \"" + name + "\"";
      return std::nullopt;
    }
    // An empty value counts as missing. That is why a stored cpu, level, online or trouble is
    // never empty.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    option->apply(r, args[i + 1]);
  }
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  PageOptions& options = r.options;
  // Without level= the sides default to normal. The level is read before the cpu check, so a bad
  // level given alone is reported as a bad level, not as a missing cpu.
  const std::optional<opponent::Level> default_level =
      r.level.empty() ? opponent::Level::kNormal : opponent::ReadLevel(r.level);
  if (!default_level) {
    error = "level must be easy, normal, hard, expert or adaptive, not \"" + r.level + "\"";
    return std::nullopt;
  }
  if (!r.level.empty() && r.cpu.empty()) {
    error = "level goes with cpu, as in cpu=2&level=" + r.level;
    return std::nullopt;
  }
  // ParseSides's own message is replaced by one that lists every accepted form.
  if (!r.cpu.empty() && !opponent::ParseSides(r.cpu, options.computer, error, *default_level)) {
    error =
        "cpu must be 1, 2 or 1,2, the sides the computer plays (each may add :easy, :normal, :hard, :expert or "
        ":adaptive), not \"" +
        r.cpu + "\"";
    return std::nullopt;
  }
  // Without online=, any online-only option is refused, and the local options are returned as they
  // are.
  if (r.online.empty()) {
    if (!options.room.empty() || options.trace || !r.trouble.empty() || r.wrong_hashes) {
      error = "join, trace, test-link and test-desync go with an online match";
      return std::nullopt;
    }
    return options;
  }
  if (r.online != "host" && r.online != "join") {
    error = "online must be host or join, not \"" + r.online + "\"";
    return std::nullopt;
  }
  options.online = r.online == "host" ? PageOptions::Online::kHost : PageOptions::Online::kJoin;
  // A join must name a room and a host must not: host with a room, or join without one, are both
  // refused.
  if ((options.online == PageOptions::Online::kJoin) != !options.room.empty()) {
    error = "a join names the room to join, and only a join does";
    return std::nullopt;
  }
  // pause_at stays 0 when it is not given, so any given pass counts here.
  if (!options.play.empty() || options.computer.any() || options.pause_at) {
    error = "play, pause-at and cpu cannot be used in an online match";
    return std::nullopt;
  }
  if (!r.trouble.empty()) {
    // ReadLinkTrouble fills trouble_seed and, on failure, error; an empty result ends the parse
    // with its message.
    options.trouble = net::ReadLinkTrouble(r.trouble, options.trouble_seed, error);
    if (!options.trouble) return std::nullopt;
  }
  if (r.wrong_hashes) {
    // test-desync alone still creates a default LinkTrouble, with wrong_hashes set on top.
    if (!options.trouble) options.trouble.emplace();
    options.trouble->wrong_hashes = true;
  }
  return options;
}

}  // namespace daxo
