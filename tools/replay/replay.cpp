/*
 * Runs the game headless on a VirtualPlatform from a key script and prints a line of game state
 * after every pass. Main turns the arguments into Options with ParseArgs and reads the script from
 * a file or standard input; bad arguments or scripts give status 2. It can then write the built-in
 * pictures, and Run plays the game. Run groups the script's events by pass, and a callback after
 * each pass prints the line, can run the sync check, writes the asked-for PNGs, and queues the
 * next events. That callback ends the run by throwing ProcessExit.
 */
#include "tools/replay/replay.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/run_layer.h"
#include "backends/common/sound_files.h"
#include "core/frame_loop.h"
#include "net/rollback.h"
#include "net/state_history.h"
#include "record/script.h"
#include "record/trace.h"
#include "stage/png.h"

namespace daxo::replay {
namespace {

// Printed for --help, and after any usage error whose message has no colon.
constexpr const char* kUsage =
    "usage: daxo-replay [--passes N] [--png PASS:FILE]... [--pictures DIR]\n"
    "                   [--desktop WxHxB] [--modes WxHxB,...] [--missing NAME,...]\n"
    "                   [--cpu SIDE[:LEVEL],...] [--seed N] [--sync-test N] SCRIPT\n";

// Joins kSoundFiles with ", ", for the --missing error message.
std::string SoundFileList() {
  std::string list;
  for (const char* name : kSoundFiles) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// Only 1 through 1000000000 is taken, so the cast to int cannot overflow; anything else throws a
// UsageError that names the option.
int ParsePositive(const std::string& text, const std::string& what) {
  const auto v = ParseWhole(text);
  if (!v || *v < 1 || *v > 1000000000) throw UsageError(what + " must be a whole number >= 1, not \"" + text + "\"");
  return static_cast<int>(*v);
}

// getline yields nothing after a trailing comma, so one empty item is added by hand: "a," gives
// {"a", ""}. Empty entries are kept and reach the caller, which judges them like any other.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  if (text.back() == ',') items.emplace_back();
  return items;
}

// Pieces are split at 'x'. A bad piece or a fourth one sets n to 99, so n ends at 3 only for
// exactly three good pieces: "640x480x8" gives width 640, height 480, bits 8, and "640x480"
// throws. The check on the last character catches "640x480x8x", whose trailing empty piece getline
// never yields.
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
  if (n != 3 || text.back() == 'x') throw UsageError(option + ": expected WIDTHxHEIGHTxBITS, not \"" + text + "\"");
  return m;
}

// Gathers what TakeWav, TakeMci and TakeDisplay return, in that order, for one pass line.
DeviceCalls TakeCalls(VirtualPlatform& sys) { return {sys.TakeWav(), sys.TakeMci(), sys.TakeDisplay()}; }

// Hands every event on, and keeps a copy.
class Catch : public WindowEvents {
 public:
  // Both references are kept, so the handlers and the vector must outlive this object.
  Catch(WindowEvents& to, std::vector<WindowEvent>& kept) : to_(to), kept_(kept) {}
  // Only the key code is kept; the shift state is forwarded but not recorded.
  void KeyDown(int16_t key_code, int16_t shift) override {
    kept_.push_back({WindowEvent::Kind::kKeyDown, key_code});
    to_.KeyDown(key_code, shift);
  }
  void KeyUp(int16_t key_code, int16_t shift) override {
    kept_.push_back({WindowEvent::Kind::kKeyUp, key_code});
    to_.KeyUp(key_code, shift);
  }
  // A close is recorded with code 0.
  void CloseRequested() override {
    kept_.push_back({WindowEvent::Kind::kClose, 0});
    to_.CloseRequested();
  }

 private:
  WindowEvents& to_;
  std::vector<WindowEvent>& kept_;
};

// The game's past, with the keys each pass got, for the sync test: every pass is run
// again from some passes back, as online play does when a guess was wrong, and must
// come out the same.
class SyncTest : public net::StateHistory {
 public:
  // `back` is how many passes, the current one included, each check runs again.
  SyncTest(Platform& below, int back) : StateHistory(below), back_(back) {}

  // Every event of this pass is recorded under next_, the pass now running; operator[] makes the
  // entry on first use.
  void ProcessMessages(WindowEvents& events) override {
    Catch keep(events, keys_[next_]);
    StateHistory::ProcessMessages(keep);
  }

  // After pass `pass` and its line: runs it again from `back` passes before, and
  // says what differs, if anything does.
  std::string Check(Game& g, int pass) {
    // The finished pass is saved and next_ moved on before anything is run again.
    Save(pass);
    next_ = pass + 1;
    // Keys older than pass - kDepth are dropped, which keeps the map from growing without end.
    keys_.erase(keys_.begin(), keys_.lower_bound(pass - StateHistory::kDepth));
    // Example: pass 10 with back 3 gives from 8, so passes 8 to 10 run again. Pass 1 gives from 2,
    // which is greater than 1, so it is never checked.
    const int from = std::max(2, pass - back_ + 1);
    if (from > pass) return "";
    // The state, draw count and picture from the first run are copied before RunAgain overwrites
    // them.
    const GameState first = g.state;
    const uint64_t first_draws = draws();
    first_pic_ = g.Pic.image().pixels;
    // Each rerun pass gets exactly the keys recorded for it the first time.
    RunAgain(from, pass, [this](int p, WindowEvents& handlers) {
      for (const WindowEvent& e : keys_[p]) Deliver(e, handlers);
    });
    std::vector<std::string> fields = net::DifferentFields(first, g.state);
    if (draws() != first_draws) fields.emplace_back("chance drawn");
    // Compared as bytes: a word-by-word loop is slow where every access is checked.
    const std::vector<uint32_t>& pixels = g.Pic.image().pixels;
    if (pixels.size() != first_pic_.size() ||
        std::memcmp(pixels.data(), first_pic_.data(), pixels.size() * sizeof(uint32_t)) != 0)
      fields.emplace_back("the picture");
    if (fields.empty()) return "";
    std::string list;
    for (const std::string& f : fields) list += (list.empty() ? "" : ", ") + f;
    // For example: "sync test: pass 10 run again from pass 8 differs in chance drawn, the
    // picture".
    return "sync test: pass " + std::to_string(pass) + " run again from pass " + std::to_string(from) + " differs in " +
           list;
  }

 private:
  int back_;
  // Keys for pass 1 arrive before any Check has run.
  int next_ = 1;  // the pass whose keys arrive now
  std::vector<uint32_t> first_pic_;  // kept between passes: no new memory each pass
  std::map<int, std::vector<WindowEvent>> keys_;
};

// As far back as online play ever goes, and beyond.
constexpr int kLongestSyncTest = net::StateHistory::kDepth - 2;

}  // namespace

// Options are read left to right, and a later value replaces an earlier one. The exceptions: --png
// and --missing add to what came before, and --modes replaces the whole list. The value lambda
// takes the next argument and throws if there is none.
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
      // "5:" is refused here; ":f.png" fails in ParsePositive on the empty pass.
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
          throw UsageError("--missing: unknown sound file \"" + name + "\" (" + SoundFileList() + ")");
        o.platform.missing.insert(name);
      }
    } else if (a == "--sync-test") {
      o.sync_test = ParsePositive(value(), "--sync-test");
      if (o.sync_test > kLongestSyncTest)
        throw UsageError("--sync-test goes back at most " + std::to_string(kLongestSyncTest) + " passes, not " +
                         std::to_string(o.sync_test));
    } else if (a == "--cpu") {
      std::string error;
      if (!opponent::ParseSides(value(), o.computer, error)) throw UsageError("--cpu: " + error);
    } else if (a == "--seed") {
      std::string error;
      if (!opponent::ParseSeed(value(), o.computer.seed, error)) throw UsageError("--seed: " + error);
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option \"" + a + "\"");
    } else {
      // An empty name is no script, and would end the run at once with nothing said.
      if (a.empty()) throw UsageError("the script's name is empty");
      if (have_script) throw UsageError("more than one script: \"" + o.script + "\" and \"" + a + "\"");
      o.script = a;
      have_script = true;
    }
  }
  // The script can be left out only when --pictures is given.
  if (!have_script && o.pictures_dir.empty()) throw UsageError("no script given");
  return o;
}

void WritePictures(const std::string& dir) {
  // Missing parent folders are made as well. Each table entry names its image by a member pointer
  // into the built-in Pictures.
  std::filesystem::create_directories(dir);
  const Pictures& pics = Pictures::BuiltIn();
  for (const Pictures::Entry& e : Pictures::Table())
    WritePngFile((std::filesystem::path(dir) / (std::string(e.name) + ".png")).string(), pics.*e.image,
                 e.name == "icon");
}

// Without --passes the run stops after the pass following the script's last one. A script ending
// at pass 7 stops after the line of pass 8.
int Run(const Options& options, const Script& script, std::ostream& out, std::ostream& err) {
  std::map<int, std::vector<VirtualEvent>> by_pass;
  for (const ScriptEvent& e : script.events) by_pass[e.pass].push_back(e.event);
  const int limit = options.passes.value_or(script.last_pass() + 1);

  VirtualPlatform sys(options.platform);
  // The computer's keys and its hold on its fighters' keys; with no computer, every
  // event passes as it is.
  app::RunInputs inputs;
  inputs.computer = options.computer;
  app::RunLayer layer(sys, std::move(inputs));
  // When the sync test is on, it sits between the game and the run layer, and the game talks to
  // it.
  std::optional<SyncTest> sync;
  if (options.sync_test > 0) sync.emplace(layer, options.sync_test);
  Game g(sync ? static_cast<Platform&>(*sync) : layer, Pictures::BuiltIn());
  if (sync) sync->Attach(g);
  int pass = 0;
  bool stopped = false;
  std::string out_of_step;
  // The order matters. The line is printed before the sync check, and a mismatch stops the run
  // with status 1 and keeps the message for after RunForm1. Events for pass p are queued only
  // after its line, so they reach the passes that follow.
  g.AfterEachPass([&](Mode) {
    ++pass;
    out << PassLine(pass, g.state, TakeCalls(sys));
    if (sync) {
      out_of_step = sync->Check(g, pass);
      if (!out_of_step.empty()) throw ProcessExit{1};
    }
    for (const auto& [png_pass, file] : options.pngs)
      if (png_pass == pass) WritePngFile(file, g.Pic.image(), false);
    if (pass >= limit) {
      stopped = true;
      // stopped marks the limit as reached, so no end line is printed.
      throw ProcessExit{0};
    }
    if (const auto it = by_pass.find(pass); it != by_pass.end()) sys.QueueEvents(it->second);
  });
  layer.Attach(g);
  const int status = RunForm1(g);
  // A sync mismatch wins over whatever status came back. Standard output is flushed first so its
  // lines come before the message.
  if (!out_of_step.empty()) {
    out.flush();
    err << "daxo-replay: " << out_of_step << "\n";
    return 1;
  }
  if (status != 0) {
    for (const std::string& e : sys.errors()) err << "daxo-replay: " << e << "\n";
    return status;
  }
  // The game ended on its own: the end line says whether the last event delivered was a close.
  if (!stopped) {
    const VirtualEvent* last = sys.last_delivered();
    out << EndLine(last && last->kind == VirtualEvent::Kind::kClose, pass, TakeCalls(sys));
  }
  // Any --png for a pass beyond the last one run is reported, but the status stays 0.
  for (const auto& [png_pass, file] : options.pngs)
    if (png_pass > pass) err << "daxo-replay: pass " << png_pass << " never ran; " << file << " not written\n";
  out.flush();
  return 0;
}

int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // --help is taken only as the sole argument.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  Options options;
  Script script;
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
      if (!script.warning.empty()) err << "daxo-replay: warning: " << script.warning << "\n";
    }
  } catch (const ScriptError& e) {
    err << "daxo-replay: " << e.what() << "\n";
    return 2;
  } catch (const UsageError& e) {
    err << "daxo-replay: " << e.what() << "\n";
    if (std::string(e.what()).find(':') == std::string::npos) err << kUsage;
    return 2;
  }
  try {
    if (!options.pictures_dir.empty()) WritePictures(options.pictures_dir);
    // A run with --pictures and no script ends here with status 0.
    if (options.script.empty()) return 0;
    return Run(options, script, out, err);
  } catch (const std::exception& e) {
    // Failures in the run itself give status 1, with the output flushed first.
    out.flush();
    err << "daxo-replay: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace daxo::replay
