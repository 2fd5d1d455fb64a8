// DAXO.WAV: player 1's launch, a bright zap that sweeps upward. Launches can
// follow each other every frame and each cuts off the last, so the level is
// highest in the first few milliseconds.
#include <cmath>

#include "sound_set.h"
#include "synth.h"
#include "wav_writer.h"

namespace daxo::sounds {

std::vector<uint8_t> MakeLaunch1() {
  const int n = kEffectRate * 320 / 1000;
  const double total = (n - 1) / double{kEffectRate};
  Oscillator saw, upper(0.25), wobble;
  Noise noise(0xDA401);
  Filter tone, air;
  DcBlocker centre;
  std::vector<double> s(n);
  for (int i = 0; i < n; ++i) {
    const double t = i / double{kEffectRate};
    const double f = Glide(380.0, 2000.0, t, 0.26) * (1.0 + 0.02 * wobble.Sine(28.0));
    const double raw = centre.Process(0.6 * saw.Saw(f) + 0.4 * upper.Pulse(2.003 * f, 0.3));
    const double bright = tone.Process(raw, Glide(2500.0, 9000.0, t, 0.12), 0.4).low;
    const double hiss = air.Process(noise.Next(), 3000.0, 0.0).high * std::exp(-t / 0.008);
    const double level = 0.45 + 0.55 * std::exp(-t / 0.06);
    s[i] = (bright * level + 0.8 * hiss) * Attack(t, 0.002) * FadeOut(t, total, 0.09);
  }
  Normalize(s, 0.85);
  return EncodeWav(s, kEffectRate);
}

}  // namespace daxo::sounds
