// Whole matches played from the scripts in scripts/: outcomes pass by pass, and
// chosen pixels of chosen frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "replay_record.h"
#include "stage/pictures.h"
#include "stage/png.h"
#include "tools/replay/replay.h"

namespace daxo::replay {
namespace {

namespace fs = std::filesystem;
using testing::PassRecord;

constexpr uint32_t kYellow = 0xF1F95B;
constexpr uint32_t kRed = 0xF20909;

struct Played {
  std::vector<PassRecord> passes;  // passes[n] is pass n; passes[0] unused
  std::map<int, Image> frames;

  const PassRecord& at(int pass) const { return passes.at(static_cast<size_t>(pass)); }
};

Played Play(const std::string& script_name, int passes, const std::vector<int>& png_passes = {}) {
  const std::string path = std::string(DAXO_SOURCE_DIR) + "/tests/replay/scripts/" + script_name;
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  const Script script = ParseScript(file, script_name);

  const fs::path dir = fs::temp_directory_path() / ("daxo-scenario-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Options options;
  options.passes = passes;
  for (int p : png_passes) options.pngs.emplace_back(p, (dir / (std::to_string(p) + ".png")).string());

  std::ostringstream out, err;
  EXPECT_EQ(Run(options, script, out, err), 0) << err.str();
  Played played;
  played.passes.emplace_back();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    PassRecord r;
    EXPECT_TRUE(testing::ParseRecord(line, r)) << line;
    EXPECT_EQ(r.pass, static_cast<int>(played.passes.size()));
    played.passes.push_back(r);
  }
  EXPECT_EQ(static_cast<int>(played.passes.size()), passes + 1);
  for (const auto& [p, file_name] : options.pngs) played.frames[p] = ReadPngFile(file_name);
  fs::remove_all(dir);
  return played;
}

const Pictures& Pics() { return Pictures::BuiltIn(); }

// A solid HP bar from x0 up to x1 (exclusive), 10 rows from y0, and nothing of its
// colour just around it.
void ExpectBar(const Image& img, int x0, int x1, int y0, uint32_t colour) {
  for (int y = y0; y < y0 + 10; ++y)
    for (int x = x0; x < x1; ++x) ASSERT_EQ(img.at(x, y), colour) << x << "," << y;
  if (x0 > 0) {
    EXPECT_NE(img.at(x0 - 1, y0), colour);
  }
  if (x1 < 640) {
    EXPECT_NE(img.at(x1, y0), colour);
  }
  EXPECT_NE(img.at(x0, y0 - 1), colour);
  if (y0 + 10 < 480) {
    EXPECT_NE(img.at(x0, y0 + 10), colour);
  }
}

// The last result frame stretched over the stage, with the banner ANDed over it at
// (120, top) stretched to 400 x 200.
void ExpectBanner(const Image& img, const Image& banner, int top) {
  const Image& strip = Pics().DAXO_A;
  auto frame25 = [&](int x, int y) { return strip.at(4000 + x / 4, y / 4); };
  for (int y = std::max(top - 1, 0); y < std::min(top + 200, 480); ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in_banner = y >= top && x >= 120 && x < 520;
      const uint32_t want = in_banner ? frame25(x, y) & banner.at((x - 120) / 2, (y - top) / 2) : frame25(x, y);
      ASSERT_EQ(img.at(x, y), want) << x << "," << y;
    }
  }
}

// Whether both fighters, at height y, are drawn with the jitter j over the stage
// background: player 1 as the sheet stands, player 2 mirrored, sheet column k in
// stage column 639 - k. Rows listed in `skip` are left out (the HP bars).
bool FighterDrawnAt(const Image& img, int player, int y, int j, int skip_from, int skip_to) {
  const Image& sheet = Pics().DAXO_L;
  const Image& stage = Pics().background;
  const int top = y + j;
  for (int row = 0; row < 303; ++row) {
    const int sy = top + row;
    if (sy < 0 || sy >= 480 || (sy >= skip_from && sy < skip_to)) continue;
    for (int k = 0; k < 192; ++k) {
      const int sx = player == 1 ? k : 639 - k;
      const uint32_t want = (stage.at(sx, sy) & sheet.at(192 + k, row)) ^ sheet.at(k, row);
      if (img.at(sx, sy) != want) return false;
    }
  }
  return true;
}

struct HpStep {
  int pass, hp;
};
// The inner hit of each jump, from 640: 100 while above 250, 70 from 250 to 150, then 40.
const HpStep kInnerHits[] = {{29, 540},  {59, 440}, {89, 340}, {119, 240}, {149, 170},
                             {179, 100}, {209, 60}, {239, 20}, {269, -20}};

int HpBefore(int pass) {
  int hp = 640;
  for (const HpStep& s : kInnerHits)
    if (s.pass <= pass) hp = s.hp;
  return hp;
}

TEST(Scenario, DrawWhenBothFallBelowZeroInOneFrame) {
  const Played r = Play("draw.txt", 346, {178, 179, 329});
  for (int p = 4; p <= 268; ++p) {
    ASSERT_EQ(r.at(p).MODE, "GAME") << p;
    ASSERT_EQ(r.at(p).HP1, HpBefore(p)) << p;
    ASSERT_EQ(r.at(p).HP2, HpBefore(p)) << p;
  }
  const PassRecord& last = r.at(269);
  EXPECT_EQ(last.MODE, "DEMO");
  EXPECT_EQ(last.WINNER, 3);
  EXPECT_EQ(last.CNT, 0);
  EXPECT_EQ(last.HP1, -20);
  EXPECT_EQ(last.HP2, -20);
  for (int c = 1; c <= 75; ++c) {
    EXPECT_EQ(r.at(269 + c).CNT, c);
    EXPECT_EQ(r.at(269 + c).MODE, c < 75 ? "DEMO" : "TITLEIN");
  }
  EXPECT_EQ(r.at(345).MODE, "TITLE");
  EXPECT_EQ(r.at(345).WAITMS, 800);

  // 170 HP: yellow bars; 100 HP: red, player 2's five pixels lower.
  ExpectBar(r.frames.at(178), 0, 170, 5, kYellow);
  ExpectBar(r.frames.at(178), 470, 640, 465, kYellow);
  ExpectBar(r.frames.at(179), 0, 100, 5, kRed);
  ExpectBar(r.frames.at(179), 540, 640, 470, kRed);
  ExpectBanner(r.frames.at(329), Pics().DRAW, 100);  // CNT 60
}

TEST(Scenario, KnockoutAndKeysHeldIntoTheNextMatch) {
  const Played r = Play("knockout.txt", 348, {18, 322, 344});
  for (int p = 4; p <= 268; ++p) {
    ASSERT_EQ(r.at(p).HP1, 640) << p;
    ASSERT_EQ(r.at(p).HP2, HpBefore(p)) << p;
  }
  EXPECT_EQ(r.at(269).MODE, "DEMO");
  EXPECT_EQ(r.at(269).WINNER, 1);
  EXPECT_EQ(r.at(269).HP2, -20);

  // Both fighters at 50, in step: whatever the jitter, it is the same for both.
  ASSERT_EQ(r.at(18).Y1, 50);
  ASSERT_EQ(r.at(18).Y2, 50);
  int matches = 0;
  for (int j = 0; j <= 9; ++j) {
    const bool one = FighterDrawnAt(r.frames.at(18), 1, 50, j, 5, 15);
    EXPECT_EQ(FighterDrawnAt(r.frames.at(18), 2, 50, j, 5, 15), one) << "jitter " << j;
    matches += one;
  }
  EXPECT_GE(matches, 1);

  ExpectBanner(r.frames.at(322), Pics().WIN1, 30);  // CNT 53: the banner's first frame
  ExpectBanner(r.frames.at(344), Pics().WIN1, 250);  // CNT 75: the last

  // J went down in the match and stays held; S went down in the result sequence
  // and sets nothing.
  for (int p = 266; p <= 348; ++p) {
    ASSERT_TRUE(r.at(p).KEY[2][1]) << p;
    ASSERT_FALSE(r.at(p).KEY[1][3]) << p;
  }
  EXPECT_EQ(r.at(346).MODE, "TITLE") << "the key during the title hold started nothing";

  // The set-up resets the fighters and frees the slots; the rest stays.
  const PassRecord& setup = r.at(347);
  EXPECT_EQ(setup.MODE, "GAME");
  EXPECT_EQ(setup.HP1, 640);
  EXPECT_EQ(setup.HP2, 640);
  EXPECT_EQ(setup.Y2, 250);
  EXPECT_EQ(setup.WINNER, 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(setup.MDY[0][i], 0);
    EXPECT_EQ(setup.MDY[1][i], 0);
    EXPECT_EQ(setup.MX[1][i], r.at(346).MX[1][i]);
    EXPECT_EQ(setup.MY[1][i], r.at(346).MY[1][i]);
  }
  EXPECT_NE(setup.MX[1][5], 0) << "player 2 fired in the last match";

  // The held J fires in the first frame of the new match.
  const PassRecord& first = r.at(348);
  EXPECT_EQ(first.MX[1][5], 536);
  EXPECT_EQ(first.MDY[1][5], 0.0002);
  EXPECT_EQ(first.wav, R"(["\\DAXO2.WAV"])");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first.MDY[0][i], 0);
}

TEST(Scenario, StandingFightersWearEachOtherDownTo100) {
  // Player 1's missiles hit in their eleventh frame, player 2's in their twelfth;
  // a freed slot is refilled in the next frame.
  const std::map<int, int> hp2 = {{14, 580}, {15, 520}, {16, 460}, {17, 400}, {18, 340},
                                  {25, 280}, {26, 220}, {27, 160}, {28, 130}, {29, 100}};
  const std::map<int, int> hp1 = {{15, 580}, {16, 520}, {17, 460}, {18, 400}, {19, 340},
                                  {27, 280}, {28, 220}, {29, 160}, {30, 130}, {31, 100}};
  const Played r = Play("standing.txt", 400);
  int want1 = 640, want2 = 640;
  for (int p = 4; p <= 400; ++p) {
    if (const auto it = hp1.find(p); it != hp1.end()) want1 = it->second;
    if (const auto it = hp2.find(p); it != hp2.end()) want2 = it->second;
    ASSERT_EQ(r.at(p).MODE, "GAME") << p;
    ASSERT_EQ(r.at(p).HP1, want1) << p;
    ASSERT_EQ(r.at(p).HP2, want2) << p;
  }
}

}  // namespace
}  // namespace daxo::replay
