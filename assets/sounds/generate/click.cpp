// CLICK.WAV: a dry, bright tick heard once as the game comes up.
#include <cmath>

#include "sound_set.h"
#include "synth.h"
#include "wav_writer.h"

namespace daxo::sounds {

std::vector<uint8_t> MakeClick() {
  const int n = kEffectRate * 45 / 1000;
  const double total = (n - 1) / double{kEffectRate};
  Oscillator ping;
  Noise noise(0xC11C);
  Filter band;
  std::vector<double> s(n);
  for (int i = 0; i < n; ++i) {
    const double t = i / double{kEffectRate};
    // A short falling ping gives the click a pitch; band-passed noise gives it the snap.
    const double body = ping.Sine(Glide(2400.0, 1300.0, t, 0.02)) * std::exp(-t / 0.006);
    const double snap = band.Process(noise.Next(), 3500.0, 0.3).band * std::exp(-t / 0.0025);
    s[i] = (0.7 * body + 2.0 * snap) * Attack(t, 0.0005) * FadeOut(t, total, 0.015);
  }
  Normalize(s, 0.8);
  return EncodeWav(s, kEffectRate);
}

}  // namespace daxo::sounds
