/*
 * Reads and writes key scripts. ReadScript cuts the text into lines, ParseLine turns each into a
 * pass number and a window event, and ParseKey maps key tokens to codes. KeyName and ScriptLine go
 * the other way, writing lines that ParseKey and ParseLine read back. ParseScript reads a whole
 * stream and turns ReadScript's error into a ScriptError.
 */
#include "record/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <istream>
#include <iterator>
#include <map>

#include "platform/words.h"

namespace daxo {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The event on one line, or the reason it cannot be read; nullopt for a line with no event.
std::optional<ScriptEvent> ParseLine(const std::string& line, std::string& error) {
  const std::vector<std::string> w = SplitWords(line);
  // SplitWords never yields an empty word, so w[0][0] exists; any first word beginning with '#'
  // makes the whole line a comment.
  if (w.empty() || w[0][0] == '#') return std::nullopt;
  const auto pass = ParseWhole(w[0]);
  // The upper bound keeps the cast to int below in range.
  if (!pass || *pass < 1 || *pass > 1000000000) {
    error = "expected a pass number >= 1, not \"" + w[0] + "\"";
    return std::nullopt;
  }
  ScriptEvent e{static_cast<int>(*pass), {}};
  if (w.size() >= 2 && w[1] == "close") {
    // The event kind is still set here, but the error makes the check at the end drop the event.
    if (w.size() != 2) error = "unexpected \"" + w[2] + "\" after close";
    e.event.kind = WindowEvent::Kind::kClose;
  } else if (w.size() >= 2 && (w[1] == "down" || w[1] == "up")) {
    if (w.size() < 3) {
      error = "missing key after \"" + w[1] + "\"";
    } else if (w.size() > 3) {
      error = "unexpected \"" + w[3] + "\" after the key";
    } else if (const auto key = ParseKey(w[2])) {
      e.event.kind = w[1] == "down" ? WindowEvent::Kind::kKeyDown : WindowEvent::Kind::kKeyUp;
      e.event.key = *key;
    } else {
      error = "unknown key \"" + w[2] + "\"";
    }
  } else {
    error = w.size() < 2 ? std::string("missing event after the pass number")
                         : "unknown event \"" + w[1] + "\" (down, up or close)";
  }
  // Any error discards the event, so a caller sees either an event or a message, never both.
  if (!error.empty()) return std::nullopt;
  return e;
}

}  // namespace

std::optional<long long> ParseWhole(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars takes a leading '-' but no '+' or spaces, so "-3" parses while " 3" and "12x" do
  // not; a value past long long fails through ec.
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::optional<int16_t> ParseKey(const std::string& token) {
  // A single letter in either case gives its upper-case code: "a" and "A" both give 65.
  if (token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0])))
    return static_cast<int16_t>(std::toupper(static_cast<unsigned char>(token[0])));
  static const std::map<std::string, int16_t> named = {{"esc", 27},   {"space", 32}, {"enter", 13},
                                                       {"shift", 16}, {"ctrl", 17},  {"alt", 18}};
  const std::string lower = Lower(token);
  if (const auto it = named.find(lower); it != named.end()) return it->second;
  // "f5" gives 116 and "f12" gives 123; "f0" and "f13" are unknown rather than read as codes.
  if (lower.size() >= 2 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]))) {
    const auto n = ParseWhole(lower.substr(1));
    if (n && *n >= 1 && *n <= 12) return static_cast<int16_t>(111 + *n);
    return std::nullopt;
  }
  // A single digit is the digit key; longer numbers are virtual-key codes.
  if (token.size() == 1 && std::isdigit(static_cast<unsigned char>(token[0]))) return static_cast<int16_t>(token[0]);
  // "10" gives code 10, while "1" was taken above as the digit key, code 49.
  if (const auto code = ParseWhole(token); code && *code >= 0 && *code <= 255) return static_cast<int16_t>(*code);
  return std::nullopt;
}

std::string KeyName(int16_t code) {
  // Letters and digits name themselves, and ParseKey reads these back through its single-character
  // cases.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  switch (code) {
    case 27: return "Esc";
    case 32: return "Space";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    default: break;
  }
  char name[8];
  // Codes 112 to 123 become "F1" to "F12", the inverse of ParseKey's 111 + n.
  if (code >= 112 && code <= 123) {
    std::snprintf(name, sizeof name, "F%d", code - 111);
  } else {
    // Two digits at least, so that a code below 10 is not read as a digit key.
    std::snprintf(name, sizeof name, "%02d", code);
  }
  return name;
}

std::string ScriptLine(int pass, const WindowEvent& e) {
  std::string line = std::to_string(pass);
  switch (e.kind) {
    case WindowEvent::Kind::kKeyDown: line += " down " + KeyName(e.key); break;
    case WindowEvent::Kind::kKeyUp: line += " up " + KeyName(e.key); break;
    case WindowEvent::Kind::kClose: line += " close"; break;
  }
  return line + "\n";
}

std::optional<Script> ReadScript(std::string_view text, const std::string& name, std::string& error) {
  Script script;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    // The text ends without a newline: this line was perhaps cut short.
    const bool unterminated = newline == std::string_view::npos;
    std::string line(text.substr(start, unterminated ? std::string_view::npos : newline - start));
    start = unterminated ? text.size() : newline + 1;
    ++number;
    // A trailing carriage return is dropped, so lines ending in "\r\n" read like lines ending in
    // "\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = name + ":" + std::to_string(number) + ": ";
    std::string wrong;
    const std::optional<ScriptEvent> e = ParseLine(line, wrong);
    if (!wrong.empty()) {
      // Only an unreadable final line without a newline is forgiven; an unreadable line anywhere
      // else fails the whole script.
      if (unterminated) {
        script.warning = where + "the last line is cut short and left out: " + wrong;
        break;
      }
      error = where + wrong;
      return std::nullopt;
    }
    if (!e) continue;
    // Equal passes are allowed, so several events can share a pass and keep the order of their
    // lines.
    if (e->pass < script.last_pass()) {
      error = where + "pass " + std::to_string(e->pass) + " comes after pass " + std::to_string(script.last_pass()) +
              "; passes must not go backwards";
      return std::nullopt;
    }
    script.events.push_back(*e);
  }
  return script;
}

Script ParseScript(std::istream& in, const std::string& name) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as a read failure, since reaching the end of the stream sets eof and fail as
  // well.
  if (in.bad()) throw ScriptError(name + ": cannot read the script");
  std::string error;
  std::optional<Script> script = ReadScript(text, name, error);
  if (!script) throw ScriptError(error);
  return std::move(*script);
}

}  // namespace daxo
