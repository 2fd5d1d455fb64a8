// The surface's hot paths measured against a plain memcpy of the surface's bytes:
// the background reset, one match frame's paints, and the result sequence's 4x stretch.
//
// Each frame benchmark times a memcpy of the surface right after every frame and
// reports the ratio of the two sums (counter x_memcpy), so a busy machine slows both
// alike and the ratio stays readable.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame_timing.h"
#include "stage/image.h"
#include "stage/surface.h"

namespace daxo {
namespace {

// Busy synthetic pictures of the game's sizes, so no fast path sees uniform data.
Image Pattern(int w, int h, uint32_t seed) {
  Image img(w, h);
  uint32_t v = seed;
  for (uint32_t& p : img.pixels) {
    v = v * 1664525u + 1013904223u;
    p = v >> 8;
  }
  return img;
}

struct Scene {
  Image background = Pattern(Surface::kWidth, Surface::kHeight, 1);
  Image sheet = Pattern(384, 303, 2);  // fighter image at x 0..191, its mask at 192..383
  Image missile = Pattern(50, 30, 3);
  Image overlay = Pattern(200, 100, 4);
  Image life = Pattern(4, 2, 5);
  Image strip = Pattern(4324, 120, 6);  // 160 x 120 animation frames side by side
  Surface surface{background};
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SurfaceMemcpy(benchmark::State& state) {
  CopyBuffers buffers;
  for (auto _ : state) CopySurfaceBytes(buffers);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSurfaceBytes));
}
BENCHMARK(BM_SurfaceMemcpy);

// One busy match frame's paints after the reset: both fighters (mask then image,
// player 2 mirrored) with their tops at y1 and y2, ten missiles, both low-HP overlays
// and both HP bars at full length.
void PaintMatch(Scene& s, float y1, float y2) {
  Surface& pic = s.surface;
  pic.PaintPicture({&s.sheet, 0, y1, Extent{192, 303}, SourceRect{192, 0, 192, 303}, SRCAND});
  pic.PaintPicture({&s.sheet, 0, y1, Extent{192, 303}, SourceRect{0, 0, 192, 303}, SRCINVERT});
  pic.PaintPicture({&s.sheet, 640, y2, Extent{-192, 303}, SourceRect{192, 0, 192, 303}, SRCAND});
  pic.PaintPicture({&s.sheet, 640, y2, Extent{-192, 303}, SourceRect{0, 0, 192, 303}, SRCINVERT});
  for (int i = 0; i < 10; ++i) {
    const float x = 80.0f + 48.0f * static_cast<float>(i);
    const float y = 190.0f + 17.3f * static_cast<float>(i);  // missiles fly at fractional heights
    pic.PaintPicture({&s.missile, x, y, {}, {}, SRCCOPY});
  }
  pic.PaintPicture({&s.overlay, 0, 30, {}, {}, SRCAND});
  pic.PaintPicture({&s.overlay, 440, 380, {}, {}, SRCAND});
  pic.PaintPicture({&s.life, 0, 5, Extent{640, 10}, SourceRect{0, 0, 2, 2}, SRCCOPY});
  pic.PaintPicture({&s.life, 640, 465, Extent{-640, 10}, SourceRect{2, 0, 2, 2}, SRCCOPY});
}

// The reset copies back only what was painted since the last one; here everything was.
void BM_BackgroundReset(benchmark::State& state) {
  Scene& s = TheScene();
  RunFrames(
      state, 0, [&] { s.surface.ResetBackground(); },
      [&] {
        s.surface.PaintPicture({&s.strip, 0, 0, Extent{640, 480}, SourceRect{0, 0, 160, 120}, SRCCOPY});
      });
}
BENCHMARK(BM_BackgroundReset)->UseManualTime();

// The reset as a match frame starts it: only the last frame's paints are copied back.
void BM_BackgroundResetAfterMatch(benchmark::State& state) {
  Scene& s = TheScene();
  RunFrames(
      state, 0, [&] { s.surface.ResetBackground(); }, [&] { PaintMatch(s, 250, 250); });
}
BENCHMARK(BM_BackgroundResetAfterMatch)->UseManualTime();

// Both fighters standing (y 250, their lowest 73 rows below the surface), as in most frames.
void BM_MatchFrame(benchmark::State& state) {
  Scene& s = TheScene();
  RunFrames(state, 2.0, [&] {
    s.surface.ResetBackground();
    PaintMatch(s, 250, 250);
  });
}
BENCHMARK(BM_MatchFrame)->UseManualTime();

// Both fighters in the air and wholly on the surface: every row of both sprites painted.
void BM_MatchFrameJumping(benchmark::State& state) {
  Scene& s = TheScene();
  RunFrames(state, 2.0, [&] {
    s.surface.ResetBackground();
    PaintMatch(s, 120, 160);
  });
}
BENCHMARK(BM_MatchFrameJumping)->UseManualTime();

void BM_ResultStretch(benchmark::State& state) {
  Scene& s = TheScene();
  float frame = 0;
  RunFrames(state, 1.3, [&] {
    s.surface.PaintPicture({&s.strip, 0, 0, Extent{640, 480}, SourceRect{frame, 0, 160, 120}, SRCCOPY});
    frame = frame >= 160.0f * 25 ? 0.0f : frame + 160.0f;
  });
}
BENCHMARK(BM_ResultStretch)->UseManualTime();

// The match frame's paints in groups, to see where its time goes.
template <typename Paints>
void RunPart(benchmark::State& state, Paints paints) {
  Scene& s = TheScene();
  RunFrames(state, 0, [&] { paints(s.surface, s); });
}

void BM_PartFighters(benchmark::State& state) {
  const bool mirrored = state.range(0) != 0;
  const float x = mirrored ? 640.0f : 0.0f, w = mirrored ? -192.0f : 192.0f;
  RunPart(state, [&](Surface& pic, Scene& s) {
    pic.PaintPicture({&s.sheet, x, 120, Extent{w, 303}, SourceRect{192, 0, 192, 303}, SRCAND});
    pic.PaintPicture({&s.sheet, x, 120, Extent{w, 303}, SourceRect{0, 0, 192, 303}, SRCINVERT});
  });
}
BENCHMARK(BM_PartFighters)->Arg(0)->Arg(1)->UseManualTime();

void BM_PartMissilesOverlays(benchmark::State& state) {
  RunPart(state, [](Surface& pic, Scene& s) {
    for (int i = 0; i < 10; ++i)
      pic.PaintPicture(
          {&s.missile, 80.0f + 48.0f * static_cast<float>(i), 190.0f + 17.3f * static_cast<float>(i), {}, {}, SRCCOPY});
    pic.PaintPicture({&s.overlay, 0, 30, {}, {}, SRCAND});
    pic.PaintPicture({&s.overlay, 440, 380, {}, {}, SRCAND});
  });
}
BENCHMARK(BM_PartMissilesOverlays)->UseManualTime();

void BM_PartBars(benchmark::State& state) {
  RunPart(state, [](Surface& pic, Scene& s) {
    pic.PaintPicture({&s.life, 0, 5, Extent{640, 10}, SourceRect{0, 0, 2, 2}, SRCCOPY});
    pic.PaintPicture({&s.life, 640, 465, Extent{-640, 10}, SourceRect{2, 0, 2, 2}, SRCCOPY});
  });
}
BENCHMARK(BM_PartBars)->UseManualTime();

}  // namespace
}  // namespace daxo
