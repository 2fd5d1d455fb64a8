#include "tools/replay/replay.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "core/frame_loop.h"
#include "stage/png.h"

namespace daxo::replay {
namespace {

constexpr const char* kUsage =
    "usage: daxo-replay [--passes N] [--png PASS:FILE]... [--pictures DIR]\n"
    "                   [--desktop WxHxB] [--modes WxHxB,...] [--missing NAME,...] SCRIPT\n";

const char* const kSoundFiles[] = {"CLICK.WAV", "DAXO.WAV", "DAXO2.WAV", "TITLE.MID", "GAME.MID"};

std::optional<long long> ParseWhole(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

int ParsePositive(const std::string& text, const std::string& what) {
  const auto v = ParseWhole(text);
  if (!v || *v < 1 || *v > 1000000000) throw UsageError(what + " must be a whole number >= 1, not \"" + text + "\"");
  return static_cast<int>(*v);
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  if (text.back() == ',') items.emplace_back();
  return items;
}

DisplayMode ParseMode(const std::string& text, const std::string& option) {
  DisplayMode m;
  uint32_t* parts[] = {&m.width, &m.height, &m.bits};
  std::stringstream in(text);
  std::string piece;
  int n = 0;
  for (; std::getline(in, piece, 'x'); ++n) {
    const auto v = ParseWhole(piece);
    if (n >= 3 || !v || *v < 0 || *v > 100000) n = 99;
    if (n < 3) *parts[n] = static_cast<uint32_t>(*v);
  }
  if (n != 3 || text.back() == 'x')
    throw UsageError(option + ": expected WIDTHxHEIGHTxBITS, not \"" + text + "\"");
  return m;
}

// Doubles in their shortest form that reads back to the same value, written out
// plainly (0.0002, not 2e-04) unless the exponent is extreme.
void PutNumber(std::ostream& out, double v) {
  char buf[32];
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  out.write(buf, p - buf);
}
void PutNumber(std::ostream& out, int v) { out << v; }
void PutNumber(std::ostream& out, bool v) { out << (v ? "true" : "false"); }

void PutString(std::ostream& out, const std::string& s) {
  out << '"';
  for (const char c : s) {
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\t': out << "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out << buf;
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

void PutStrings(std::ostream& out, const std::vector<std::string>& list) {
  out << '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out << ',';
    PutString(out, list[i]);
  }
  out << ']';
}

template <typename T, size_t R, size_t C>
void PutTable(std::ostream& out, const T (&table)[R][C]) {
  out << '[';
  for (size_t r = 0; r < R; ++r) {
    out << (r ? ",[" : "[");
    for (size_t c = 0; c < C; ++c) {
      if (c) out << ',';
      if constexpr (std::is_same_v<T, int16_t>) {
        PutNumber(out, static_cast<int>(table[r][c]));
      } else {
        PutNumber(out, table[r][c]);
      }
    }
    out << ']';
  }
  out << ']';
}

void PutRecords(std::ostream& out, VirtualPlatform& sys) {
  out << ",\"wav\":";
  PutStrings(out, sys.TakeWav());
  out << ",\"mci\":";
  PutStrings(out, sys.TakeMci());
  out << ",\"display\":";
  PutStrings(out, sys.TakeDisplay());
}

void PutPassLine(std::ostream& out, int pass, const GameState& s, VirtualPlatform& sys) {
  out << "{\"pass\":" << pass << ",\"MODE\":";
  PutString(out, s.MODE);
  out << ",\"WAITMS\":" << s.WAITMS << ",\"Y1\":" << s.Y1 << ",\"Y2\":" << s.Y2 << ",\"JUMP1\":" << s.JUMP1
      << ",\"JUMP2\":" << s.JUMP2 << ",\"HP1\":" << s.HP1 << ",\"HP2\":" << s.HP2 << ",\"WINNER\":" << s.WINNER
      << ",\"CNT\":" << s.CNT << ",\"KEY\":";
  PutTable(out, s.KEY);
  out << ",\"MX\":";
  PutTable(out, s.MX);
  out << ",\"MY\":";
  PutTable(out, s.MY);
  out << ",\"MDY\":";
  PutTable(out, s.MDY);
  out << ",\"MDX\":";
  PutTable(out, s.MDX);
  out << ",\"BGMON\":" << (s.BGMON ? "true" : "false") << ",\"BGMFILE\":";
  PutString(out, s.BGMFILE.trimmed());
  PutRecords(out, sys);
  out << "}\n";
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

std::optional<int16_t> ParseKey(const std::string& token) {
  if (token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0])))
    return static_cast<int16_t>(std::toupper(static_cast<unsigned char>(token[0])));
  static const std::map<std::string, int16_t> named = {
      {"esc", 27}, {"space", 32}, {"enter", 13}, {"shift", 16}, {"ctrl", 17}, {"alt", 18}};
  const std::string lower = Lower(token);
  if (const auto it = named.find(lower); it != named.end()) return it->second;
  if (lower.size() >= 2 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]))) {
    const auto n = ParseWhole(lower.substr(1));
    if (n && *n >= 1 && *n <= 12) return static_cast<int16_t>(111 + *n);
    return std::nullopt;
  }
  // A single digit is the digit key; longer numbers are virtual-key codes.
  if (token.size() == 1 && std::isdigit(static_cast<unsigned char>(token[0]))) return static_cast<int16_t>(token[0]);
  if (const auto code = ParseWhole(token); code && *code >= 0 && *code <= 255) return static_cast<int16_t>(*code);
  return std::nullopt;
}

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  bool have_script = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--passes") {
      o.passes = ParsePositive(value(), "--passes");
    } else if (a == "--png") {
      const std::string& v = value();
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError("--png: expected PASS:FILE, not \"" + v + "\"");
      o.pngs.emplace_back(ParsePositive(v.substr(0, colon), "--png PASS"), v.substr(colon + 1));
    } else if (a == "--pictures") {
      o.pictures_dir = value();
      if (o.pictures_dir.empty()) throw UsageError("--pictures needs a folder");
    } else if (a == "--desktop") {
      o.platform.desktop = ParseMode(value(), "--desktop");
    } else if (a == "--modes") {
      o.platform.modes.clear();
      for (const std::string& m : SplitList(value())) o.platform.modes.push_back(ParseMode(m, "--modes"));
    } else if (a == "--missing") {
      for (const std::string& name : SplitList(value())) {
        if (std::find(std::begin(kSoundFiles), std::end(kSoundFiles), name) == std::end(kSoundFiles))
          throw UsageError("--missing: unknown sound file \"" + name +
                           "\" (CLICK.WAV, DAXO.WAV, DAXO2.WAV, TITLE.MID, GAME.MID)");
        o.platform.missing.insert(name);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option \"" + a + "\"");
    } else {
      if (have_script) throw UsageError("more than one script: \"" + o.script + "\" and \"" + a + "\"");
      o.script = a;
      have_script = true;
    }
  }
  if (!have_script && o.pictures_dir.empty()) throw UsageError("no script given");
  return o;
}

std::vector<ScriptEvent> ParseScript(std::istream& in, const std::string& name) {
  std::vector<ScriptEvent> events;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    const auto pass = ParseWhole(w[0]);
    if (!pass || *pass < 1 || *pass > 1000000000)
      throw UsageError(where + "expected a pass number >= 1, not \"" + w[0] + "\"");
    ScriptEvent e{static_cast<int>(*pass), {}};
    if (w.size() >= 2 && w[1] == "close") {
      if (w.size() != 2) throw UsageError(where + "unexpected \"" + w[2] + "\" after close");
      e.event.kind = VirtualEvent::Kind::kClose;
    } else if (w.size() >= 2 && (w[1] == "down" || w[1] == "up")) {
      if (w.size() < 3) throw UsageError(where + "missing key after \"" + w[1] + "\"");
      if (w.size() > 3) throw UsageError(where + "unexpected \"" + w[3] + "\" after the key");
      const auto key = ParseKey(w[2]);
      if (!key) throw UsageError(where + "unknown key \"" + w[2] + "\"");
      e.event.kind = w[1] == "down" ? VirtualEvent::Kind::kKeyDown : VirtualEvent::Kind::kKeyUp;
      e.event.key = *key;
    } else {
      throw UsageError(where + (w.size() < 2 ? std::string("missing event after the pass number")
                                             : "unknown event \"" + w[1] + "\" (down, up or close)"));
    }
    events.push_back(e);
  }
  if (in.bad()) throw UsageError(name + ": cannot read the script");
  return events;
}

void WritePictures(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const Pictures& pics = Pictures::BuiltIn();
  for (const Pictures::Entry& e : Pictures::Table())
    WritePngFile((std::filesystem::path(dir) / (std::string(e.name) + ".png")).string(), pics.*e.image,
                 e.name == "icon");
}

int Run(const Options& options, const std::vector<ScriptEvent>& script, std::ostream& out, std::ostream& err) {
  std::map<int, std::vector<VirtualEvent>> by_pass;
  int last_event_pass = 0;
  for (const ScriptEvent& e : script) {
    by_pass[e.pass].push_back(e.event);
    last_event_pass = std::max(last_event_pass, e.pass);
  }
  const int limit = options.passes.value_or(last_event_pass + 1);

  VirtualPlatform sys(options.platform);
  Game g(sys, Pictures::BuiltIn());
  int pass = 0;
  bool stopped = false;
  g.after_branch = [&](const std::string&) {
    ++pass;
    PutPassLine(out, pass, g.state, sys);
    for (const auto& [png_pass, file] : options.pngs)
      if (png_pass == pass) WritePngFile(file, g.Pic.image(), false);
    if (pass >= limit) {
      stopped = true;
      throw ProcessExit{0};
    }
    if (const auto it = by_pass.find(pass); it != by_pass.end()) sys.QueueEvents(it->second);
  };
  const int status = RunForm1(g);
  if (status != 0) {
    for (const std::string& e : sys.errors()) err << "daxo-replay: " << e << "\n";
    return status;
  }
  if (!stopped) {
    const VirtualEvent* last = sys.last_delivered();
    const bool closed = last && last->kind == VirtualEvent::Kind::kClose;
    out << "{\"ended\":\"" << (closed ? "close" : "escape") << "\",\"pass\":" << pass;
    PutRecords(out, sys);
    out << "}\n";
  }
  for (const auto& [png_pass, file] : options.pngs)
    if (png_pass > pass) err << "daxo-replay: pass " << png_pass << " never ran; " << file << " not written\n";
  out.flush();
  return 0;
}

int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  Options options;
  std::vector<ScriptEvent> script;
  try {
    options = ParseArgs(args);
    if (!options.script.empty()) {
      if (options.script == "-") {
        script = ParseScript(in, "stdin");
      } else {
        std::ifstream file(options.script);
        if (!file) throw UsageError(options.script + ": cannot open the script");
        script = ParseScript(file, options.script);
      }
    }
  } catch (const UsageError& e) {
    err << "daxo-replay: " << e.what() << "\n";
    if (std::string(e.what()).find(':') == std::string::npos) err << kUsage;
    return 2;
  }
  try {
    if (!options.pictures_dir.empty()) WritePictures(options.pictures_dir);
    if (options.script.empty()) return 0;
    return Run(options, script, out, err);
  } catch (const std::exception& e) {
    out.flush();
    err << "daxo-replay: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace daxo::replay
