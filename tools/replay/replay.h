#pragma once
// The headless replay runner: the real game on the virtual platform, driven by a
// key script, printing the game state after every pass.
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/virtual/virtual_platform.h"
#include "opponent/computer.h"
#include "record/script.h"

namespace daxo::replay {

// A bad command line or script: exit status 2, the message on standard error.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::optional<int> passes;
  int sync_test = 0;  // passes to go back at every pass and run again; 0: none
  std::vector<std::pair<int, std::string>> pngs;  // pass, file
  std::string pictures_dir;
  std::string script;  // a path, "-" for standard input, empty for none
  VirtualPlatform::Options platform;
  opponent::ComputerOptions computer;  // seed 1 unless --seed says otherwise
};

Options ParseArgs(const std::vector<std::string>& args);

// Writes every built-in picture as DIR/NAME.png.
void WritePictures(const std::string& dir);

// Runs the game; returns the exit status.
int Run(const Options& options, const Script& script, std::ostream& out, std::ostream& err);

// The whole program: arguments without the program name.
int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace daxo::replay
