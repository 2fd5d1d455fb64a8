// The replay runner's command line, script, output lines and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "stage/pictures.h"
#include "stage/png.h"
#include "stage/surface.h"
#include "tools/replay/replay.h"

namespace daxo::replay {
namespace {

namespace fs = std::filesystem;

// What one in-process run of the runner gave back: Main's exit status, all of stdout and stderr,
// and stdout split into lines without their newlines.
struct Result {
  int status;
  std::string out, err;
  std::vector<std::string> lines;
};

// Passes the script text as standard input. The args are taken by value, so appending "-" changes
// only this copy, and a final "-" is added only when one is not already there.
Result RunReplay(std::vector<std::string> args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  if (args.empty() || args.back() != "-") args.push_back("-");
  // A braced list is evaluated left to right, so Main has finished writing before out.str() and
  // err.str() are read.
  Result r{Main(args, in, out, err), out.str(), err.str(), {}};
  std::istringstream lines(r.out);
  // getline drops each '\n', so output that ends in a newline adds no empty last line.
  for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
  return r;
}

// The test name and process id keep parallel test processes out of each other's folders. A folder
// left over from an earlier run with the same id is emptied first.
fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("daxo-replay-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The key table (3 x 4) and the four missile tables (2 x 6) as a pass line prints them while
// everything is false or zero.
const std::string kNoKeys = R"("KEY":[[false,false,false,false],[false,false,false,false],[false,false,false,false]],)"
                            R"("MX":[[0,0,0,0,0,0],[0,0,0,0,0,0]],"MY":[[0,0,0,0,0,0],[0,0,0,0,0,0]],)"
                            R"("MDY":[[0,0,0,0,0,0],[0,0,0,0,0,0]],"MDX":[[0,0,0,0,0,0],[0,0,0,0,0,0]],)";

TEST(ReplayOutput, FirstLineHoldsTheStartUp) {
  const Result r = RunReplay({}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);  // no events: stop after pass 1
  // The whole first line must match exactly: mode, wait, zeroed counters, the music and sound it
  // starts, and the display change. The 91 spaces are part of the open command as the runner
  // prints it.
  EXPECT_EQ(r.lines[0], R"({"pass":1,"MODE":"TITLE","WAITMS":800,"Y1":0,"Y2":0,"JUMP1":0,"JUMP2":0,"HP1":0,"HP2":0,)"
                        R"("WINNER":0,"CNT":0,)" +
                            kNoKeys +
                            R"("BGMON":true,"BGMFILE":"TITLE.MID","wav":["\\CLICK.WAV"],)"
                            R"("mci":["open TITLE.MID)" +
                            std::string(91, ' ') +
                            R"( alias bgm","play bgm notify"],"display":["change 640x480x32","cursor hide"]})");
  EXPECT_TRUE(r.err.empty());
}

TEST(ReplayOutput, EventsActFromTheNextPassAndTheRunStopsOnePassLater) {
  // A key during the title hold (after pass 1) is ignored; one after pass 2 starts a match.
  const Result r = RunReplay({}, "# comment\n\n1 down Space\r\n2 down Space\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The run stops one pass after the last event, which is pass 2, so there are exactly three
  // lines. The script also shows that comments, blank lines and CRLF endings are accepted.
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_NE(r.lines[1].find(R"("pass":2,"MODE":"TITLE","WAITMS":15)"), std::string::npos) << r.lines[1];
  // In pass 3 the match has begun: both fighters start at Y 250, and the title music is stopped,
  // closed and replaced.
  EXPECT_NE(r.lines[2].find(R"("pass":3,"MODE":"GAME","WAITMS":15,"Y1":250,"Y2":250)"), std::string::npos);
  EXPECT_NE(r.lines[2].find(R"("mci":["status bgm mode","status bgm mode","stop bgm","close bgm","open GAME.MID)"),
            std::string::npos)
      << r.lines[2];
}

// Space at pass 2 starts the match in pass 3, and S at pass 3 fires player 1's slot 5 in pass 4.
// MY 320.0002 and MDY 0.0002 must be printed in plain form, not in exponent form.
TEST(ReplayOutput, DoublesReadBackExactlyAndPlainly) {
  const Result r = RunReplay({}, "2 down Space\n3 down S\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  const std::string& line = r.lines[3];
  EXPECT_NE(line.find(R"("MX":[[0,0,0,0,0,104],[0,0,0,0,0,0]],"MY":[[0,0,0,0,0,320.0002],[0,0,0,0,0,0]],)"
                      R"("MDY":[[0,0,0,0,0,0.0002],[0,0,0,0,0,0]],"MDX":[[0,0,0,0,0,24],[0,0,0,0,0,0]])"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(R"("wav":["\\DAXO.WAV"])"), std::string::npos) << line;
}

TEST(ReplayOutput, PassesLimitsTheRun) {
  const Result r = RunReplay({"--passes", "5"}, "2 down Space\n9 down Esc\n");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 5u);
  // rfind with position 0 tests whether the line starts with this text.
  EXPECT_EQ(r.lines[4].rfind(R"({"pass":5,)", 0), 0u);
  // The cap at pass 5 comes before the Esc at pass 9, so no closing "ended" line is printed.
  EXPECT_EQ(r.out.find("ended"), std::string::npos);
}

// When two events share a pass, as in the first two cases, the one listed first decides how the
// run ends. The pass in the last line is the script's pass. "27" shows that a key may be given by
// its number.
TEST(ReplayOutput, EscapeAndCloseEndTheRunWithALastLine) {
  struct Case {
    const char* script;
    const char* last;
  };
  const Case cases[] = {
      {"3 down Esc\n3 close\n",
       R"({"ended":"escape","pass":3,"wav":[],"mci":["status bgm mode","stop bgm","close bgm"],)"
       R"("display":["change 1024x768x32","cursor show"]})"},
      {"2 close\n2 down Esc\n",
       R"({"ended":"close","pass":2,"wav":[],"mci":["status bgm mode","stop bgm","close bgm"],)"
       R"("display":["change 1024x768x32","cursor show"]})"},
      {"1 down 27\n", R"({"ended":"escape","pass":1,"wav":[],"mci":["status bgm mode","stop bgm","close bgm"],)"
                      R"("display":["change 1024x768x32","cursor show"]})"},
  };
  // 50 passes is more than any of these scripts needs, so only the script's events end each run.
  for (const Case& c : cases) {
    const Result r = RunReplay({"--passes", "50"}, c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.back(), c.last) << c.script;
  }
}

TEST(ReplayOutput, DisplayAndSoundOptionsReachTheSimulatedDevices) {
  const Result r = RunReplay({"--desktop", "800x600x16", "--modes", "800x600x16,640x480x8,640x480x16,640x480x32",
                              "--missing", "TITLE.MID,CLICK.WAV"},
                             "1 down Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  // With TITLE.MID missing, BGMON is false, and "open" is the last music command, so no "play"
  // follows. The click sound is still listed.
  EXPECT_NE(r.lines[0].find(R"("BGMON":false,"BGMFILE":"TITLE.MID","wav":["\\CLICK.WAV"],"mci":["open TITLE.MID)"),
            std::string::npos)
      << r.lines[0];
  EXPECT_NE(r.lines[0].find(R"( alias bgm"],"display":["change 640x480x16","cursor hide"]})"), std::string::npos);
  // The end restores the --desktop mode and sends no music commands, because nothing was opened.
  EXPECT_NE(r.lines[1].find(R"("mci":[],"display":["change 800x600x16","cursor show"])"), std::string::npos)
      << r.lines[1];
}

// The pass-1 frame written by --png must equal the background with the title mask ANDed and then
// the title XORed at (200, 100). The mask clears the pixels where the picture shows, and the XOR
// puts its colours in.
TEST(ReplayFiles, PngIsTheSurfacePixelForPixel) {
  const fs::path dir = TempDir("png");
  const std::string file = (dir / "title.png").string();
  const Result r = RunReplay({"--png", "1:" + file}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const Pictures& p = Pictures::BuiltIn();
  Surface expected(p.background);
  expected.PaintPicture({&p.TIT_M, 200, 100, {}, {}, SRCAND});
  expected.PaintPicture({&p.TIT, 200, 100, {}, {}, SRCINVERT});
  EXPECT_TRUE(ReadPngFile(file) == expected.image());
  fs::remove_all(dir);
}

// --pictures needs no script, so no "-" is passed. It must create the missing "new/folder" parents
// and print nothing to stdout.
TEST(ReplayFiles, PicturesAreWrittenPixelForPixel) {
  const fs::path dir = TempDir("pictures") / "new" / "folder";
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(Main({"--pictures", dir.string()}, in, out, err), 0) << err.str();
  EXPECT_TRUE(out.str().empty());
  const Pictures& p = Pictures::BuiltIn();
  int files = 0;
  for (const Pictures::Entry& e : Pictures::Table()) {
    const Image read = ReadPngFile((dir / (std::string(e.name) + ".png")).string());
    EXPECT_TRUE(read == p.*e.image) << e.name;
    ++files;
  }
  EXPECT_EQ(files, 14);
  // Exactly 14 files in the folder, the same as the table's 14 entries, so nothing extra was
  // written.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 14);
  // Removes the TempDir folder itself, two levels above the pictures folder.
  fs::remove_all(dir.parent_path().parent_path());
}

TEST(ReplayErrors, BadScriptsNameTheLineAndPrintNoTrace) {
  struct Case {
    const char* script;
    const char* message;
  };
  // A number too large for the pass counter fails like text does, and keys outside the known names
  // or numbers (F13, 256) are rejected.
  const Case cases[] = {
      {"2 down A\n\n# fine so far\n7 down Ctlr\n", "stdin:4: unknown key \"Ctlr\""},
      {"0 down A\n", "stdin:1: expected a pass number >= 1, not \"0\""},
      {"-3 down A\n", "stdin:1: expected a pass number"},
      {"two down A\n", "stdin:1: expected a pass number"},
      {"99999999999999999999 down A\n", "stdin:1: expected a pass number"},
      {"2 press A\n", "stdin:1: unknown event \"press\""},
      {"2 down\n", "stdin:1: missing key"},
      {"2\n", "stdin:1: missing event"},
      {"2 down A B\n", "stdin:1: unexpected \"B\""},
      {"2 close now\n", "stdin:1: unexpected \"now\""},
      {"2 down F13\n", "stdin:1: unknown key \"F13\""},
      {"2 down 256\n", "stdin:1: unknown key \"256\""},
      {"2 DOWN A\n", "stdin:1: unknown event \"DOWN\""},
      {"9 down A\n9 up A\n8 down B\n", "stdin:3: pass 8 comes after pass 9; passes must not go backwards"},
      {"2 down Ctlr\n3 down A", "stdin:1: unknown key \"Ctlr\""},  // only the last line may be cut
  };
  for (const Case& c : cases) {
    const Result r = RunReplay({}, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_TRUE(r.out.empty()) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
  }
}

// Each argument list must exit with 2, leave stdout empty, and start stderr with the program's
// name. The cases cover missing or bad option values, unknown options, no script or two scripts,
// an unreadable path, and an empty name.
TEST(ReplayErrors, BadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--passes", "0", "-"},
      {"--passes", "x", "-"},
      {"--passes"},
      {"--png", "3", "-"},
      {"--png", "0:f.png", "-"},
      {"--png", "3:", "-"},
      {"--desktop", "1024x768", "-"},
      {"--desktop", "axbxc", "-"},
      {"--modes", "640x480x", "-"},
      {"--missing", "FOO.WAV", "-"},
      {"--colour", "-"},
      {},
      {"a.txt", "b.txt"},
      {"/no/such/folder/script.txt"},
      {""},
      {"--passes", "3", ""},
      {"--cpu", "3", "-"},
      {"--cpu", "2:master", "-"},
      {"--cpu", "2,2", "-"},
      {"--cpu", "2", "--seed", "x", "-"},
  };
  for (const auto& args : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(Main(args, in, out, err), 2) << ::testing::PrintToString(args);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(err.str().rfind("daxo-replay: ", 0), 0u) << err.str();
  }
}

// The line of the pass in which the first match ended, or "" if none did.
std::string MatchEnd(const Result& r) {
  // Returns only the first such line. In the draw scenario, DEMO with CNT 0 is the pass in which
  // both HP values dropped below zero.
  for (const std::string& line : r.lines)
    if (line.find(R"("MODE":"DEMO")") != std::string::npos && line.find(R"("CNT":0,)") != std::string::npos)
      return line;
  return "";
}

// Pressing Space at pass 3 starts a match and releasing it at pass 4 leaves no key held. Identical
// output for seed 7 shows that nothing outside the seed steers the computer, and a different
// result for seed 8 shows that the seed is actually used.
TEST(ReplayComputer, TheSameSeedPlaysTheSameMatch) {
  const std::string start = "3 down Space\n4 up Space\n";
  const Result a = RunReplay({"--cpu", "1:easy,2:hard", "--seed", "7", "--passes", "3000"}, start);
  const Result b = RunReplay({"--cpu", "1:easy,2:hard", "--seed", "7", "--passes", "3000"}, start);
  const Result c = RunReplay({"--cpu", "1:easy,2:hard", "--seed", "8", "--passes", "3000"}, start);
  ASSERT_EQ(0, a.status) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  EXPECT_NE("", MatchEnd(a)) << "no match ended";
  // The default seed is 1.
  EXPECT_EQ(RunReplay({"--cpu", "2", "--passes", "400"}, start).out,
            RunReplay({"--cpu", "2", "--seed", "1", "--passes", "400"}, start).out);
}

TEST(ReplayComputer, HardBeatsAnIdlePlayerOnEitherSide) {
  for (const char* side : {"1:hard", "2:hard"}) {
    for (const char* seed : {"1", "2", "3"}) {
      const Result r = RunReplay({"--cpu", side, "--seed", seed, "--passes", "3000"}, "3 down Space\n4 up Space\n");
      // WINNER is the winning side's number, so the hard computer must win the first match on its
      // own side.
      const std::string winner = side[0] == '1' ? R"("WINNER":1,)" : R"("WINNER":2,)";
      EXPECT_NE(std::string::npos, MatchEnd(r).find(winner)) << side << " seed " << seed;
    }
  }
}

// A person's keys for the computer's fighter, from the script, never reach it: its
// keys are the same with them as without.
TEST(ReplayComputer, AScriptCannotPlayTheComputersFighter) {
  const std::string start = "3 down Space\n4 up Space\n";
  const Result alone = RunReplay({"--cpu", "2:normal", "--passes", "600"}, start);
  const Result meddled = RunReplay({"--cpu", "2:normal", "--passes", "600"},
                                   start + "20 down J\n30 down O\n60 up J\n61 down M\n90 up M\n");
  // The whole output must match, keys and missiles included, for every pass.
  EXPECT_EQ(alone.out, meddled.out);
}

// Runs the built program through the shell with both streams sent to files. WIFEXITED must hold
// before WEXITSTATUS means anything.
TEST(ReplayBinary, RunsAsAProgram) {
  const fs::path dir = TempDir("binary");
  const fs::path script = dir / "s.txt";
  std::ofstream(script) << "2 down Ctlr\n";
  const std::string command =
      std::string(DAXO_REPLAY) + " " + script.string() + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(dir / "err");
  std::string message;
  std::getline(err, message);
  // Read from a file, the error names the script's path where "stdin" appeared before.
  EXPECT_EQ(message, "daxo-replay: " + script.string() + ":1: unknown key \"Ctlr\"");
  EXPECT_EQ(fs::file_size(dir / "out"), 0u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace daxo::replay
