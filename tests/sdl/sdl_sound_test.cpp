// Sound on the real platform, with SDL's disk audio driver writing the mixed output
// to a file the test can measure. The driver keeps real time (flat out it would fill
// the disk faster than a slow build can read it).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_platform.h"
#include "core/frame_loop.h"
#include "core/sound.h"

namespace daxo {
namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(DAXO_SOURCE_DIR) / "assets" / "sounds";

class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/daxo-sound-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    out_ = dir_ / "mixed.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The loudest sample written so far (reading on from where it last stopped).
  int Peak() {
    std::ifstream in(out_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    std::vector<char> bytes(1 << 20);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const size_t whole = static_cast<size_t>(in.gcount()) & ~size_t{1};
    for (size_t i = 0; i < whole; i += 2) {
      const int16_t s =
          static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
      peak_ = std::max(peak_, std::abs(static_cast<int>(s)));
    }
    read_ += whole;
    return peak_;
  }

  // Waits (at most a few seconds) until `done` holds.
  template <typename Done>
  static bool WaitFor(Done done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }

  fs::path dir_, out_;
  size_t read_ = 0;
  int peak_ = 0;
};

// One quarter-note middle C at 120 beats a minute: a piece that ends quickly.
void WriteShortPiece(const fs::path& path) {
  const unsigned char midi[] = {
      'M',  'T',  'h', 'd', 0,    0,    0,  6,  0,    0,    0,    1,    0,   96,  // format 0, one track
      'M',  'T',  'r', 'k', 0,    0,    0,  13,  //
      0x00, 0x90, 60,  100, 0x60, 0x80, 60, 0,  0x00, 0xFF, 0x2F, 0x00, 0x00};  // on, off, end
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(midi), sizeof midi - 1);
}

TEST_F(DiskAudio, TitleMusicReallySounds) {
  SdlAudio audio;
  ASSERT_TRUE(audio.available());
  MusicDevice device(audio, {kSounds.string()});
  ASSERT_EQ(device.Send("open TITLE.MID" + std::string(91, ' ') + " alias bgm", nullptr), 0u);
  ASSERT_EQ(device.Send("play bgm notify", nullptr), 0u);
  EXPECT_TRUE(WaitFor([&] { return Peak() > 1000; })) << "no sound from the title music";
  EXPECT_EQ(device.Send("close bgm", nullptr), 0u);
}

TEST_F(DiskAudio, APieceThatEndsIsRestartedByThePolls) {
  WriteShortPiece(dir_ / "SHORT.MID");
  ASSERT_EQ(chdir(dir_.c_str()), 0);  // a bare name is found where the game was started
  SdlPlatform sys;
  Game g(sys, Pictures::BuiltIn());
  g.state.BGMFILE.assign("SHORT.MID");
  BgmCtl(g, 0);
  ASSERT_TRUE(g.state.BGMON);
  std::string answer;
  auto status = [&] {
    EXPECT_EQ(sys.SendMusicCommand("status bgm mode", &answer, 80), 0u);
    return answer;
  };
  EXPECT_EQ(status(), "playing");
  ASSERT_TRUE(WaitFor([&] { return status() == "stopped"; })) << "the piece never ended";
  BgmCtl(g, 2);
  EXPECT_EQ(status(), "playing");
  EXPECT_TRUE(g.state.BGMON);
  BgmCtl(g, 1);
  EXPECT_FALSE(g.state.BGMON);
}

TEST_F(DiskAudio, EffectsPlayAndMissingOnesAreSilent) {
  SdlAudio audio;
  ASSERT_TRUE(audio.available());
  EXPECT_FALSE(audio.PlayEffect((dir_ / "NOSUCH.WAV").string()));
  EXPECT_FALSE(audio.PlayEffect((dir_ / "NOSUCH.WAV").string()));  // asked again: still nothing, no error
  std::ofstream(dir_ / "BROKEN.WAV") << "RIFF, but not really";
  EXPECT_FALSE(audio.PlayEffect((dir_ / "BROKEN.WAV").string()));
  EXPECT_TRUE(audio.PlayEffect((kSounds / "DAXO.WAV").string()));
  EXPECT_TRUE(WaitFor([&] { return Peak() > 1000; })) << "no sound from the launch effect";
}

// Without a sound device the effects are skipped, and the music still opens and
// plays, in silence, until it is stopped: the game's state is the same as with
// sound, so a recording made here replays the same anywhere.
TEST_F(DiskAudio, NoAudioDeviceMeansSilenceAndNothingBlocks) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const fs::path here = fs::current_path();
  fs::current_path(kSounds);  // where the music is looked for first
  ::testing::internal::CaptureStderr();
  {
    SdlPlatform sys;
    Game g(sys, Pictures::BuiltIn());
    EXPECT_FALSE(sys.PlaySoundFile("\\CLICK.WAV", 3));
    g.state.BGMFILE.assign("TITLE.MID");
    BgmCtl(g, 0);
    EXPECT_TRUE(g.state.BGMON);
    std::string answer;
    EXPECT_EQ(sys.SendMusicCommand("status bgm mode", &answer, 80), 0u);
    EXPECT_EQ(answer, "playing");
    BgmCtl(g, 1);
    EXPECT_FALSE(g.state.BGMON);
    g.state.BGMFILE.assign("NOSUCH.MID");
    BgmCtl(g, 0);
    EXPECT_FALSE(g.state.BGMON);
    // A failing command sent the reporting way is told once, however often it fails.
    EXPECT_FALSE(sys.ExecuteMusicCommand("stop bgm"));
    EXPECT_FALSE(sys.ExecuteMusicCommand("stop bgm"));
  }
  fs::current_path(here);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string told = "music command \"stop bgm\" failed";
  ASSERT_NE(err.find(told), std::string::npos) << err;
  EXPECT_EQ(err.find(told, err.find(told) + 1), std::string::npos) << err;
}

}  // namespace
}  // namespace daxo
