#pragma once
// Key scripts: one window event a line, "PASS down KEY", "PASS up KEY" or "PASS close",
// with blank lines and "#" comments. The replay runner and `daxo --play` read them;
// `daxo --record` writes them.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace daxo {

// A script that cannot be used; the message names the file and line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An event delivered in the first message batch of the wait after pass `pass`.
struct ScriptEvent {
  int pass;
  WindowEvent event;
};

struct Script {
  std::vector<ScriptEvent> events;  // passes never go backwards
  // Set when the last line was cut short (no newline at its end, and unreadable),
  // as a recording whose writer was stopped mid-line leaves it: that line is left out.
  std::string warning;

  int last_pass() const { return events.empty() ? 0 : events.back().pass; }
};

// Reads a whole script; `name` is the file's name in messages ("replay.txt:7: ...").
// Throws ScriptError.
Script ParseScript(std::istream& in, const std::string& name);
// The same from the script's text, for callers without exceptions: nullopt, with the
// message in `error`, where ParseScript throws.
std::optional<Script> ReadScript(std::string_view text, const std::string& name, std::string& error);

// A whole decimal number, the whole text and nothing else; nullopt if not.
std::optional<long long> ParseWhole(const std::string& text);

// Key name or decimal code to key code; nullopt if unknown.
std::optional<int16_t> ParseKey(const std::string& token);
// The name ParseKey reads back as `code`.
std::string KeyName(int16_t code);
// One script line for `e` in pass `pass`, newline included.
std::string ScriptLine(int pass, const WindowEvent& e);

}  // namespace daxo
