// Recording, tracing and playing around a platform: the game on the virtual platform
// stands in for the real one, its queued events for the player's keys. What the
// recording and the trace say must be what the replay runner makes of the recording.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/desktop_files.h"
#include "app/session.h"
#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "tools/replay/replay.h"

namespace daxo::app {
namespace {

namespace fs = std::filesystem;
using Kind = WindowEvent::Kind;

fs::path TempDir() {
  const fs::path dir = fs::temp_directory_path() / ("daxo-session-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run did: its exit status, and for every pass whether player 1's straight
// missile key was held after its branch.
struct Ran {
  int status = -1;
  int passes = 0;
  std::vector<bool> fire;  // fire[n] for pass n; fire[0] unused
};

// Runs the game on a session around the virtual platform. `keys` reach the window
// in the wait after their pass, as a player's would; the run is stopped after
// `limit` passes if nothing ended it before.
Ran RunSession(SessionFiles files, const std::map<int, std::vector<WindowEvent>>& keys, int limit = 1000) {
  VirtualPlatform sys;
  Session session(sys, std::move(files), [] { return std::vector<std::string>{"display: virtual", "sound: none"}; });
  Game game(session, Pictures::BuiltIn());
  Ran ran;
  ran.fire.push_back(false);
  game.AfterEachPass([&](Mode) {
    ++ran.passes;
    ran.fire.push_back(game.state.KEY[1][3]);
    if (ran.passes > limit) throw ProcessExit{0};
    if (const auto it = keys.find(ran.passes); it != keys.end()) sys.QueueEvents(it->second);
  });
  session.Attach(game);
  ran.status = RunForm1(game);
  session.Finish(ran.status);
  return ran;
}

std::string Replay(const std::string& script_text) {
  std::istringstream in(script_text);
  std::ostringstream out, err;
  EXPECT_EQ(replay::Run(replay::Options{}, ParseScript(in, "r.txt"), out, err), 0) << err.str();
  return out.str();
}

Options Files(std::string record, std::string trace, std::string play, bool force = false) {
  Options o;
  o.record = std::move(record);
  o.trace = std::move(trace);
  o.play = std::move(play);
  o.force = force;
  return o;
}

std::string FirstLines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + (i > 0));
  return text.substr(0, end);
}

WindowEvent Down(int16_t key) { return {Kind::kKeyDown, key}; }
WindowEvent Up(int16_t key) { return {Kind::kKeyUp, key}; }

// Both players at the keys through a match's opening, then Escape or a close request.
TEST(Session, TheReplayOfARecordingIsTheRunsTrace) {
  for (const WindowEvent ending : {Down(27), WindowEvent{Kind::kClose, 0}}) {
    SCOPED_TRACE(ending.kind == Kind::kClose ? "close" : "Escape");
    const fs::path dir = TempDir();
    Options options;
    options.record = (dir / "r.txt").string();
    options.trace = (dir / "t.json").string();
    const std::map<int, std::vector<WindowEvent>> keys = {
        {5, {Down(' ')}},
        {6, {Up(' ')}},
        {10, {Down('S'), Down('J')}},
        {40, {Down('Q')}},
        {41, {Up('Q'), Down('Q')}},
        {42, {Up('Q')}},
        {80, {Up('S'), Down('Z'), Down('Z')}},
        {95, {Up('J')}},
        {100, {Up('Z')}},
        {120, {ending, Down('A')}},  // nothing after the end reaches the game
    };
    const Ran ran = RunSession(OpenSessionFiles(options), keys);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.passes, 120);

    const std::string recording = Read(options.record);
    EXPECT_TRUE(recording.starts_with("# DAXO ")) << recording;
    EXPECT_NE(recording.find("\n# display: virtual\n# sound: none\n5 down Space\n6 up Space\n10 down S\n"),
              std::string::npos)
        << recording;
    const std::string last = ending.kind == Kind::kClose ? "120 close\n" : "120 down Esc\n";
    EXPECT_TRUE(recording.ends_with("100 up Z\n" + last)) << recording;
    // Every field, and the device calls too: the session saw the same calls the
    // replay runner's devices do.
    const std::string trace = Read(options.trace);
    EXPECT_EQ(trace, Replay(recording));
    EXPECT_TRUE(trace.ends_with(ending.kind == Kind::kClose ? "{\"ended\":\"close\",\"pass\":120,"
                                                              "\"wav\":[],\"mci\":[\"status bgm mode\",\"stop bgm\","
                                                              "\"close bgm\"],\"display\":[\"change 1024x768x32\","
                                                              "\"cursor show\"]}\n"
                                                            : "\"cursor show\"]}\n"))
        << trace.substr(trace.rfind('{'));
    fs::remove_all(dir);
  }
}

// Adaptive's skill moves between matches; its recording says where each match began,
// and, being the keys as they were pressed, replays without the computer.
TEST(Session, AnAdaptiveComputersRecordingNotesEachMatchAndReplays) {
  const fs::path dir = TempDir();
  Options options;
  options.record = (dir / "r.txt").string();
  options.trace = (dir / "t.json").string();
  options.computer.side[1] = opponent::Level::kAdaptive;
  options.computer.seed = 3;
  {
    // The files close with the session, before they are read (and removed: Windows
    // removes no file that is open).
    VirtualPlatform sys;
    Session session(sys, OpenSessionFiles(options), [] { return std::vector<std::string>{}; });
    Game game(session, Pictures::BuiltIn());
    int matches = 0, passes = 0;
    game.AfterEachPass([&](Mode branch) {
      if (++passes > 5000) throw ProcessExit{1};
      matches += branch == Mode::kGameIn;
      // Nobody plays player 1: the computer wins each match, and plays the next lower.
      if (game.state.MODE == Mode::kTitle) sys.QueueEvents({matches == 2 ? Down(27) : Down(' '), Up(' ')});
    });
    session.Attach(game);
    const int status = RunForm1(game);
    session.Finish(status);
    EXPECT_EQ(0, status);
  }
  const std::string recording = Read(options.record);
  EXPECT_NE(recording.find("\n# Adaptive starts at skill 0.50"), std::string::npos) << recording;
  const size_t first = recording.find("# adaptive plays player 2 at skill 0.50 from pass ");
  EXPECT_NE(first, std::string::npos) << recording;
  EXPECT_NE(recording.find("# adaptive plays player 2 at skill 0.35 from pass ", first), std::string::npos)
      << recording;
  EXPECT_EQ(Read(options.trace), Replay(recording));
  fs::remove_all(dir);
}

// Played back, a script acts as in the replay runner; the keyboard does not, except
// Escape.
TEST(Session, PlayingAScriptIgnoresTheKeyboardButEscape) {
  const std::string script = "5 down Space\n6 up Space\n10 down S\n30 up S\n31 down M\n";
  struct Case {
    const char* name;
    bool exit_at_end;
    std::map<int, std::vector<WindowEvent>> keyboard;
    int passes;  // the run's length
    bool same_as_replay;
  };
  const Case cases[] = {
      {"keys pressed while it plays change nothing", true, {{3, {Down(' ')}}, {8, {Down('J'), Down('Q')}}}, 32, true},
      {"Escape ends it", true, {{20, {Down('K'), Down(27)}}}, 20, false},
      {"without --exit-at-end it goes on", false, {}, 201, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir();
    Write(dir / "r.txt", script);
    Options options;
    options.play = (dir / "r.txt").string();
    options.exit_at_end = c.exit_at_end;
    options.trace = (dir / "t.json").string();
    const Ran ran = RunSession(OpenSessionFiles(options), c.keyboard, 200);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.passes, c.passes);
    const std::string trace = Read(options.trace);
    const std::string replayed = Replay(script);
    if (c.same_as_replay) {
      EXPECT_EQ(trace, replayed);
    } else {
      // The same passes up to where the run left the script.
      const int shared = std::min(c.passes, 32);
      EXPECT_EQ(FirstLines(trace, shared), FirstLines(replayed, shared));
    }
    fs::remove_all(dir);
  }
}

// A script that ends with a key still held (a recording cut off mid-match) or with
// Escape: past its end nobody touches the keys, and the watcher decides when to leave.
TEST(Session, PastTheScriptsEndNothingIsHeldAndNothingEnds) {
  const fs::path dir = TempDir();
  Write(dir / "r.txt", "5 down Space\n6 up Space\n10 down S\n12 down Esc\n13 down J\n");
  Options options;
  options.play = (dir / "r.txt").string();
  const Ran ran = RunSession(OpenSessionFiles(options), {}, 60);
  EXPECT_EQ(ran.passes, 61);  // Escape in the script did not end the program
  EXPECT_TRUE(ran.fire[11] && ran.fire[13]);
  EXPECT_FALSE(ran.fire[14]);  // let go once the script's last batch has acted
  EXPECT_FALSE(ran.fire[60]);
  fs::remove_all(dir);
}

// Files that cannot be used end the program before anything happens: one line each.
TEST(SessionFiles, MistakesAreNamedAndLeaveNothingBehind) {
  const fs::path dir = TempDir();
  Write(dir / "kept.txt", "a player's file\n");
  Write(dir / "bad.txt", "5 down Space\n6 press S\n7 up Space\n");
  Write(dir / "back.txt", "5 down Space\n# fine\n4 up Space\n");
  const std::string d = dir.string() + "/";
  struct Case {
    Options options;
    std::string error;
  };
  const Case cases[] = {
      {Files("", "", d + "none.txt"), d + "none.txt: cannot open the recording (No such file or directory)"},
      {Files("", "", d + "bad.txt"), d + "bad.txt:2: unknown event \"press\" (down, up or close)"},
      {Files("", "", d + "back.txt"), d + "back.txt:3: pass 4 comes after pass 5; passes must not go backwards"},
      {Files(d + "kept.txt", "", ""), "cannot create " + d + "kept.txt: File exists (--force replaces it)"},
      {Files("", d + "kept.txt", ""), "cannot create " + d + "kept.txt: File exists (--force replaces it)"},
      {Files(d + "no/such/folder.txt", "", ""), "cannot create " + d + "no/such/folder.txt: No such file or directory"},
      // The trace cannot be made: the recording just created goes too.
      {Files(d + "new.txt", d + "kept.txt", ""), "cannot create " + d + "kept.txt: File exists"},
  };
  for (const Case& c : cases) {
    try {
      OpenSessionFiles(c.options);
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const SessionError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.error)) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
  EXPECT_EQ(Read(dir / "kept.txt"), "a player's file\n");
  EXPECT_FALSE(fs::exists(dir / "new.txt"));

  // With --force the old file makes way; a cut last line is a warning, not a mistake.
  Write(dir / "cut.txt", "5 down Space\n6 up Sp");
  SessionFiles files = OpenSessionFiles(Files(d + "kept.txt", "", "", true));
  files.recording.reset();
  EXPECT_TRUE(Read(dir / "kept.txt").starts_with("# DAXO "));
  files = OpenSessionFiles(Files("", "", d + "cut.txt"));
  ASSERT_EQ(files.warnings.size(), 1u);
  EXPECT_EQ(files.warnings[0], d + "cut.txt:2: the last line is cut short and left out: unknown key \"Sp\"");
  fs::remove_all(dir);
}

// An online match's link is opened with the files, before any window: a port in use or
// a host that cannot be found is one line, and the recording just made goes.
TEST(SessionFiles, ALinkThatCannotBeOpenedIsNamed) {
  const fs::path dir = TempDir();
  Network network;
  network.open = [](uint16_t port, std::string& error) -> std::unique_ptr<DatagramLink> {
    error = "UDP port " + std::to_string(port) + " is in use by another program";
    return nullptr;
  };
  network.resolve = [](const std::string& text, uint16_t, std::string& error) -> std::optional<PeerAddress> {
    error = "\"" + text + "\": no such host";
    return std::nullopt;
  };
  Options host = Files((dir / "r.txt").string(), "", "");
  host.online.role = OnlineOptions::Role::kHost;
  host.online.port = 9000;
  Options join;
  join.online.role = OnlineOptions::Role::kJoin;
  join.online.join = "nowhere.invalid";
  const std::pair<Options, std::string> cases[] = {
      {host, "--host: UDP port 9000 is in use by another program"},
      {join, "--join: \"nowhere.invalid\": no such host"},
  };
  for (const auto& [options, error] : cases) {
    try {
      OpenSessionFiles(options, network);
      ADD_FAILURE() << "no error for " << error;
    } catch (const SessionError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
  EXPECT_FALSE(fs::exists(dir / "r.txt"));
  try {
    OpenSessionFiles(join, Network{});
    ADD_FAILURE() << "a program without a network played online";
  } catch (const SessionError& e) {
    EXPECT_EQ(std::string(e.what()), "this program cannot play online");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace daxo::app
