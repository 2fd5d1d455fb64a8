// The music synthesizer, rendered straight into memory: when pieces play and end,
// how the soundfont is chosen and waited for, what a damaged file does, and that a
// piece sounds as the synthesizer's own file player plays it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "backends/sdl/synth_music.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(DAXO_SOURCE_DIR) / "assets" / "sounds";
const std::string kFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRate = 44100;
constexpr int kBlock = 1024;

// What the music tells the player, line by line.
class Told {
 public:
  SynthMusic::Report report() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is not installed (scripts/setup installs it)";
    dir_ = fs::temp_directory_path() / ("daxo-synth-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<SynthMusic> Make(std::vector<std::string> fonts) {
    return std::make_unique<SynthMusic>(kRate, std::move(fonts), told_.report());
  }

  // The loudest sample of the next `seconds`.
  static int Listen(SynthMusic& m, double seconds, std::vector<int16_t>* keep = nullptr) {
    int peak = 0;
    std::vector<int16_t> block(2 * kBlock);
    for (int n = 0; n < seconds * kRate; n += kBlock) {
      m.Render(block.data(), kBlock);
      for (int16_t s : block) peak = std::max(peak, std::abs(static_cast<int>(s)));
      if (keep) keep->insert(keep->end(), block.begin(), block.end());
    }
    return peak;
  }

  // Frames rendered until the piece has ended, as the game's polls would see it;
  // -1 if it is still playing after `limit` seconds.
  static int64_t UntilEnded(SynthMusic& m, double limit, std::vector<int16_t>* keep = nullptr) {
    std::vector<int16_t> block(2 * kBlock);
    for (int64_t n = 0; n < limit * kRate; n += kBlock) {
      if (!m.Playing()) return n;
      m.Render(block.data(), kBlock);
      if (keep) keep->insert(keep->end(), block.begin(), block.end());
    }
    return m.Playing() ? -1 : static_cast<int64_t>(limit * kRate);
  }

  // A piece of one middle C, half a second long.
  std::string ShortPiece() {
    const fs::path path = dir_ / "SHORT.MID";
    const unsigned char midi[] = {'M',  'T',  'h', 'd', 0,    0,    0,  6,  0,    0,    0,    1,   0, 96,  //
                                  'M',  'T',  'r', 'k', 0,    0,    0,  13,  //
                                  0x00, 0x90, 60,  100, 0x60, 0x80, 60, 0,  0x00, 0xFF, 0x2F, 0x00};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(midi), sizeof midi);
    return path.string();
  }

  fs::path dir_;
  Told told_;
};

TEST_F(Music, APiecePlaysToItsEndThenAgainFromTheStartOnOneFont) {
  const int fonts_before = SynthMusic::FontsLoaded();
  auto m = Make({kFont});
  ASSERT_TRUE(m->Load(ShortPiece()));
  EXPECT_FALSE(m->Playing());  // opened, not yet played
  ASSERT_TRUE(m->Play());
  EXPECT_TRUE(m->Playing());
  m->WaitUntilIdle();
  EXPECT_EQ(m->font(), kFont);
  // The note, its release, then two seconds for the echo: only then has the piece ended.
  std::vector<int16_t> heard;
  const int64_t frames = UntilEnded(*m, 10, &heard);
  EXPECT_GE(frames, kRate * 5 / 2);
  EXPECT_LE(frames, kRate * 4);
  int peak = 0;
  for (int16_t s : heard) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000) << "the note was not heard";

  m->Stop();
  m->Rewind();
  ASSERT_TRUE(m->Play());
  EXPECT_TRUE(m->Playing());
  EXPECT_GT(Listen(*m, 0.3), 1000) << "the piece did not start again";

  // Pieces come and go; the font stays.
  for (const char* piece : {"GAME.MID", "TITLE.MID", "GAME.MID"}) {
    m->Stop();
    m->Unload();
    EXPECT_FALSE(m->Playing());
    ASSERT_TRUE(m->Load((kSounds / piece).string()));
    ASSERT_TRUE(m->Play());
  }
  m->WaitUntilIdle();
  EXPECT_GT(Listen(*m, 1.0), 1000);
  EXPECT_EQ(SynthMusic::FontsLoaded() - fonts_before, 1);
  EXPECT_TRUE(told_.lines().empty());
  EXPECT_FALSE(m->Load((dir_ / "NOSUCH.MID").string()));
  EXPECT_FALSE(m->Load(dir_.string()));  // a folder is no piece
}

TEST_F(Music, APieceWaitsForTheFontAndAFontThatFailsIsPassedOver) {
  // A pipe with nobody writing holds the loading of the first font for as long as the test likes.
  const std::string slow = (dir_ / "slow.sf2").string();
  ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
  auto m = Make({slow, kFont});
  ASSERT_TRUE(m->Load(ShortPiece()));
  ASSERT_TRUE(m->Play());
  EXPECT_LE(Listen(*m, 3.0), 1);
  EXPECT_TRUE(m->Playing()) << "a piece waiting for its font must not be restarted";

  // Now the pipe gives the loader something that is no soundfont, as often as it opens it.
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    while (!done) {
      const int fd = open(slow.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        (void)!write(fd, "this is no soundfont", 20);
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  m->WaitUntilIdle();
  done = true;
  feeder.join();
  EXPECT_EQ(m->font(), kFont);
  const std::vector<std::string> lines = told_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("soundfont " + slow + " could not be loaded"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("trying the next"), std::string::npos) << lines[0];
  // The piece starts once the font is there, from its beginning.
  std::vector<int16_t> heard;
  const int64_t frames = UntilEnded(*m, 10, &heard);
  EXPECT_GE(frames, kRate * 5 / 2);
  EXPECT_GT(heard.empty() ? 0 : *std::max_element(heard.begin(), heard.begin() + kRate / 5), 1000);
}

TEST_F(Music, WithoutAFontPiecesKeepTheirTimeInSilence) {
  std::ofstream(dir_ / "broken.sf2") << "RIFF....sfbk but nothing after it";
  const struct {
    const char* what;
    std::vector<std::string> fonts;
    const char* line;
  } cases[] = {
      {"no font at all", {}, "no General MIDI soundfont found; the music stays silent"},
      {"a broken font", {(dir_ / "broken.sf2").string()}, "broken.sf2 could not be loaded"},
  };
  for (const auto& c : cases) {
    Told told;
    ::testing::internal::CaptureStderr();
    SynthMusic m(kRate, c.fonts, told.report());
    ASSERT_TRUE(m.Load(ShortPiece()));
    ASSERT_TRUE(m.Play());
    m.WaitUntilIdle();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what << ": the libraries' own messages got out";
    EXPECT_EQ(m.font(), "") << c.what;
    // Half a second of piece, two of grace: it ends, and is restarted, at the pace it would sound.
    std::vector<int16_t> heard;
    const int64_t frames = UntilEnded(m, 10, &heard);
    EXPECT_GE(frames, kRate * 5 / 2) << c.what;
    EXPECT_LE(frames, kRate * 5 / 2 + kBlock) << c.what;
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; })) << c.what;
    const std::vector<std::string> lines = told.lines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
  }
}

TEST_F(Music, ADamagedFileStaysSilentIsToldOnceAndIsNeverRestarted) {
  std::vector<char> random(3000);
  std::mt19937 gen(3);
  for (char& b : random) b = static_cast<char>(gen());
  std::ofstream(dir_ / "RANDOM.MID", std::ios::binary)
      .write(random.data(), static_cast<std::streamsize>(random.size()));
  std::ifstream title(kSounds / "TITLE.MID", std::ios::binary);
  std::vector<char> half(fs::file_size(kSounds / "TITLE.MID") / 2);
  title.read(half.data(), static_cast<std::streamsize>(half.size()));
  std::ofstream(dir_ / "HALF.MID", std::ios::binary).write(half.data(), static_cast<std::streamsize>(half.size()));
  const char no_tracks[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 1, 0xE0 - 256};
  std::ofstream(dir_ / "EMPTY.MID", std::ios::binary).write(no_tracks, sizeof no_tracks);

  auto m = Make({kFont});
  const char* files[] = {"RANDOM.MID", "HALF.MID", "EMPTY.MID"};
  for (int round = 0; round < 3; ++round) {  // as at every title entry and match start
    for (const char* file : files) {
      m->Stop();
      m->Unload();
      ASSERT_TRUE(m->Load((dir_ / file).string())) << file;
      ASSERT_TRUE(m->Play());
      m->WaitUntilIdle();
      EXPECT_LE(Listen(*m, 0.5), 1) << file;  // the synthesizer's dither, no more
      EXPECT_TRUE(m->Playing()) << file << " would be restarted at every poll";
    }
  }
  const std::vector<std::string> lines = told_.lines();
  ASSERT_EQ(lines.size(), 3u);
  const char* why[] = {"not a MIDI file", "cut short", "holds no tracks"};
  for (int i = 0; i < 3; ++i) {
    for (const std::string& part :
         {std::string("/") + files[i] + ": ", std::string(why[i]), std::string("stays silent")})
      EXPECT_NE(lines[i].find(part), std::string::npos) << lines[i];
  }
}

// Loudness in windows of a tenth of a second, both sides together.
std::vector<double> Envelope(const std::vector<int16_t>& stereo) {
  constexpr size_t kWindow = kRate / 10;
  std::vector<double> out;
  for (size_t at = 0; at + 2 * kWindow <= stereo.size(); at += 2 * kWindow) {
    double sum = 0;
    for (size_t i = at; i < at + 2 * kWindow; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    out.push_back(std::sqrt(sum / (2 * kWindow)));
  }
  return out;
}

TEST_F(Music, PiecesSoundAsTheSynthesizersOwnFilePlayerPlaysThem) {
  if (access("/usr/bin/fluidsynth", X_OK) != 0) GTEST_SKIP() << "the fluidsynth program is not installed";
  for (const char* piece : {"TITLE.MID", "GAME.MID"}) {
    // The reference: the whole piece through the synthesizer's own player, at the same gain.
    const fs::path raw = dir_ / (std::string(piece) + ".raw");
    const std::string command = "/usr/bin/fluidsynth -q -n -i -r 44100 -g 1.2 -O s16 -T raw -F '" + raw.string() +
                                "' '" + kFont + "' '" + (kSounds / piece).string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<int16_t> reference(fs::file_size(raw) / sizeof(int16_t));
    std::ifstream(raw, std::ios::binary)
        .read(reinterpret_cast<char*>(reference.data()), static_cast<std::streamsize>(reference.size() * 2));

    auto m = Make({kFont});
    ASSERT_TRUE(m->Load((kSounds / piece).string()));
    ASSERT_TRUE(m->Play());
    m->WaitUntilIdle();
    std::vector<int16_t> ours;
    const int64_t frames = UntilEnded(*m, 200, &ours);
    // The same length: where the piece ends and starts again, and its tempo.
    const int64_t reference_frames = static_cast<int64_t>(reference.size() / 2);
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(reference_frames), kBlock + 64) << piece;
    // The same music at the same loudness, window by window.
    const std::vector<double> a = Envelope(ours), b = Envelope(reference);
    const size_t n = std::min(a.size(), b.size());
    ASSERT_GT(n, 100u) << piece;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
      ab += a[i] * b[i];
      aa += a[i] * a[i];
      bb += b[i] * b[i];
    }
    EXPECT_GT(ab / std::sqrt(aa * bb), 0.995) << piece;
    EXPECT_NEAR(10 * std::log10(aa / bb), 0.0, 0.5) << piece << ": loudness differs (dB)";
  }
}

}  // namespace
}  // namespace daxo
