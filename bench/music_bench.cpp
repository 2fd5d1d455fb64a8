// The music commands as the frame loop sends them, on the real platform and sound
// device (SDL's dummy driver unless SDL_AUDIODRIVER names another): what starting a
// piece, and a switch between the title and a match, cost the pass they happen in.
// The targets: a median of at most 1 ms and a longest of at most 5 ms, with the
// soundfont loaded once for the whole run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_platform.h"
#include "backends/sdl/soundfonts.h"
#include "backends/sdl/synth_music.h"
#include "core/frame_loop.h"
#include "core/sound.h"

namespace daxo {
namespace {

using Clock = std::chrono::steady_clock;

// One platform for every music benchmark, as one process has one.
struct Music {
  Music() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Bare names are found where the game is started.
    std::filesystem::current_path(std::filesystem::path(DAXO_SOURCE_DIR) / "assets" / "sounds");
    sys = std::make_unique<SdlPlatform>();
    game = std::make_unique<Game>(*sys, Pictures::BuiltIn());
    sys->PlaySoundFile("\\CLICK.WAV", 3);  // the sound device opens at start-up, before the loop
  }
  std::unique_ptr<SdlPlatform> sys;
  std::unique_ptr<Game> game;
};

Music& Shared() {
  static Music music;
  return music;
}

// Runs `step` once an iteration, timed alone; reports median and longest in ms.
template <typename Step>
void Measure(benchmark::State& state, Step step) {
  Music& m = Shared();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step(*m.game);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1e3);
    if (!m.game->state.BGMON) state.SkipWithError("the music did not start");
  }
  // The first pieces start while the font still loads; count its loads once it is in.
  for (int i = 0; i < 1000 && SynthMusic::FontsLoaded() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["longest_ms"] = ms.back();
  state.counters["fonts_loaded"] = SynthMusic::FontsLoaded();
  const std::vector<std::string> fonts = SoundFontCandidates(getenv("DAXO_SOUNDFONT"), kKnownSoundFonts);
  state.SetLabel((fonts.empty() ? std::string("no font") : fonts.front()) + " of " + std::to_string(fonts.size()) +
                 (ms.back() <= 5.0 && ms[ms.size() / 2] <= 1.0 ? ", ok" : ", MISS"));
}

// Open and play: BgmCtl(0), right after the stop that always comes before it.
void BM_BgmStart(benchmark::State& state, const char* piece) {
  Measure(state, [&](Game& g) {
    g.state.BGMFILE.assign(piece);
    BgmCtl(g, 1);
    BgmCtl(g, 0);
  });
}
BENCHMARK_CAPTURE(BM_BgmStart, title, "TITLE.MID")->UseManualTime()->Iterations(500);
BENCHMARK_CAPTURE(BM_BgmStart, match, "GAME.MID")->UseManualTime()->Iterations(500);

// A match start, then the return to the title, with the polls of the passes between.
void BM_TitleMatchTitle(benchmark::State& state) {
  Measure(state, [](Game& g) {
    for (const char* piece : {"GAME.MID", "TITLE.MID"}) {
      g.state.BGMFILE.assign(piece);
      BgmCtl(g, 1);
      BgmCtl(g, 0);
      BgmCtl(g, 2);
      BgmCtl(g, 2);
    }
  });
}
BENCHMARK(BM_TitleMatchTitle)->UseManualTime()->Iterations(500);

}  // namespace
}  // namespace daxo
