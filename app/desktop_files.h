#pragma once
// The desktop programs' files and link, opened before any window: the recording and
// the trace as files, the key script to play, and the UDP link of an online match.
#include <memory>
#include <stdexcept>
#include <string>

#include "app/network.h"
#include "app/options.h"
#include "app/run_game.h"
#include "app/session.h"

namespace daxo::app {

// A file named on the command line that cannot be used: exit status 2, one line.
struct SessionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws SessionError.
SessionFiles OpenSessionFiles(const Options& options, const Network& network = {});

// The files the options name, opened and ready to become the run's layer over the
// platform; and for an online match, the link. Null, with `error` saying why, when
// one cannot be used.
std::unique_ptr<RunFiles> DesktopRunFiles(const Options& options, const Network& network, std::string& error);

}  // namespace daxo::app
