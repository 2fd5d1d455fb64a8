// DAXO2.WAV: player 2's launch, lower and buzzier than player 1's and falling
// instead of rising, so the two sides can be told apart by ear. Loud at once,
// like DAXO.WAV, because the next launch may cut it off a frame later.
#include <cmath>

#include "sound_set.h"
#include "synth.h"
#include "wav_writer.h"

namespace daxo::sounds {

std::vector<uint8_t> MakeLaunch2() {
  const int n = kEffectRate * 380 / 1000;
  const double total = (n - 1) / double{kEffectRate};
  Oscillator a, b(0.4), sub, growl, thump;
  Noise noise(0xDA402);
  Filter tone, dust;
  DcBlocker centre;
  std::vector<double> s(n);
  for (int i = 0; i < n; ++i) {
    const double t = i / double{kEffectRate};
    const double f = Glide(620.0, 95.0, t, 0.30);
    const double raw = centre.Process(a.Pulse(f, 0.22) + 0.7 * b.Pulse(1.012 * f, 0.5) + 0.6 * sub.Saw(0.5 * f));
    const double buzz = raw * (1.0 - 0.35 * (0.5 + 0.5 * growl.Sine(60.0)));
    const double body = tone.Process(buzz, Glide(5000.0, 700.0, t, 0.30), 0.55).low;
    const double kick = thump.Sine(Glide(160.0, 50.0, t, 0.06)) * std::exp(-t / 0.03);
    const double grit = dust.Process(noise.Next(), 1500.0, 0.0).low * std::exp(-t / 0.01);
    const double level = 0.5 + 0.5 * std::exp(-t / 0.09);
    s[i] = (0.45 * body * level + 0.6 * kick + 0.8 * grit) * Attack(t, 0.002) * FadeOut(t, total, 0.1);
  }
  Normalize(s, 0.85);
  return EncodeWav(s, kEffectRate);
}

}  // namespace daxo::sounds
