#include "app/page_options.h"

#include "record/script.h"

namespace daxo {

std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args, std::string& error) {
  PageOptions options;
  std::string cpu, level, online, trouble;  // empty: not given (a given one is never empty)
  bool wrong_hashes = false;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (name != "--play" && name != "--pause-at" && name != "--cpu" && name != "--level" && name != "--seed" &&
        name != "--online" && name != "--room" && name != "--trace" && name != "--test-link" &&
        name != "--test-desync") {
      error = "unknown option \"" + name + "\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[i + 1];
    if (name == "--play") {
      options.play = value;
    } else if (name == "--cpu") {
      cpu = value;
    } else if (name == "--level") {
      level = value;
    } else if (name == "--online") {
      online = value;
    } else if (name == "--room") {
      options.room = value;
    } else if (name == "--trace") {
      options.trace = value == "yes";
    } else if (name == "--test-link") {
      trouble = value;
    } else if (name == "--test-desync") {
      wrong_hashes = value == "yes";
    } else if (name == "--seed") {
      if (!opponent::ParseSeed(value, options.computer.seed, error)) {
        error = "seed: " + error;
        return std::nullopt;
      }
    } else {
      const std::optional<long long> pass = ParseWhole(value);
      if (!pass || *pass < 1 || *pass > 1000000000) {
        error = "pause-at must be a pass number of 1 or more, not \"" + value + "\"";
        return std::nullopt;
      }
      options.pause_at = static_cast<int>(*pass);
    }
  }
  const std::optional<opponent::Level> default_level =
      level.empty() ? opponent::Level::kNormal : opponent::ReadLevel(level);
  if (!default_level) {
    error = "level must be easy, normal, hard, expert or adaptive, not \"" + level + "\"";
    return std::nullopt;
  }
  if (!level.empty() && cpu.empty()) {
    error = "level goes with cpu, as in cpu=2&level=" + level;
    return std::nullopt;
  }
  if (!cpu.empty() && !opponent::ParseSides(cpu, options.computer, error, *default_level)) {
    error =
        "cpu must be 1, 2 or 1,2, the sides the computer plays (each may add :easy, :normal, :hard, :expert or "
        ":adaptive), not \"" +
        cpu + "\"";
    return std::nullopt;
  }
  if (online.empty()) {
    if (!options.room.empty() || options.trace || !trouble.empty() || wrong_hashes) {
      error = "join, trace, test-link and test-desync go with an online match";
      return std::nullopt;
    }
    return options;
  }
  if (online != "host" && online != "join") {
    error = "online must be host or join, not \"" + online + "\"";
    return std::nullopt;
  }
  options.online = online == "host" ? PageOptions::Online::kHost : PageOptions::Online::kJoin;
  if ((options.online == PageOptions::Online::kJoin) != !options.room.empty()) {
    error = "a join names the room to join, and only a join does";
    return std::nullopt;
  }
  if (!options.play.empty() || options.computer.any() || options.pause_at) {
    error = "play, pause-at and cpu cannot be used in an online match";
    return std::nullopt;
  }
  if (!trouble.empty()) {
    options.trouble = net::ReadLinkTrouble(trouble, options.trouble_seed, error);
    if (!options.trouble) return std::nullopt;
  }
  if (wrong_hashes) {
    if (!options.trouble) options.trouble.emplace();
    options.trouble->wrong_hashes = true;
  }
  return options;
}

}  // namespace daxo
