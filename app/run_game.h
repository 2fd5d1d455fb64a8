#pragma once
// The one assembly of a program: read the command line, open the files it names,
// choose the display, make the platform, run the game, report. The Linux, Windows and
// browser programs all start here; each main gives only what differs (Program).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/network.h"
#include "app/options.h"
#include "app/run_layer.h"
#include "core/game_state.h"
#include "platform/platform.h"

namespace daxo::app {

// How a program tells the player things.
struct Console {
  std::function<void(const std::string& text)> out;  // what standard output would show
  std::function<void(const std::string& text)> err;  // what standard error would show
  // The program ends: `message` says what went wrong, empty when nothing did. May be empty.
  std::function<void(int status, const std::string& message)> ended;
};

// Full screen or a window for this run, and how to keep the player's new choice.
struct DisplayChoice {
  bool windowed = false;
  std::function<void(bool windowed)> remember;
};

// A program's platform, made once the command line and its files are read.
struct ProgramPlatform {
  std::unique_ptr<Platform> platform;
  // What display and sound the run has, for a recording's header. May be empty.
  std::function<std::vector<std::string>()> describe;
  // When the first frame was on screen, for the frame report. May be empty.
  std::function<std::optional<std::chrono::steady_clock::time_point>()> first_frame;
  // Says what is going on in the window's title ("waiting for a player"); empty text
  // puts back the plain title. May be empty.
  std::function<void(const std::string& status)> set_status;
};

// The files a run reads and writes, opened before any window, and the layer they
// put between the game and the platform (playing a script, recording, tracing).
class RunFiles {
 public:
  virtual ~RunFiles() = default;
  virtual std::vector<std::string> Warnings() const = 0;
  virtual std::unique_ptr<RunLayer> Layer(Platform& system, const ProgramPlatform& made) = 0;
};

// What differs between the programs.
struct Program {
  Console console;
  // Reads the arguments after the program's name.
  std::function<Command(std::span<const std::string_view> args)> parse;
  // Opens what the options name; null, with `error` saying why, for a file that
  // cannot be used.
  std::function<std::unique_ptr<RunFiles>(const Options& options, std::string& error)> open;
  // The display for the run, as remembered unless the options say otherwise.
  std::function<DisplayChoice(const Options& options)> display;
  std::function<ProgramPlatform(const DisplayChoice& display)> make_platform;
  // The fighters' keys as the player laid them out. May be empty: the usual ones.
  std::function<KeyBindings()> keys;
  // After every pass: its number, the state it left, and whether the run stops there
  // (pause-at). May be empty.
  std::function<void(int pass, const GameState& state, bool paused)> after_pass;
};

// The program's whole life; returns its exit status.
int RunGame(std::span<const std::string_view> args, const Program& program);

}  // namespace daxo::app
