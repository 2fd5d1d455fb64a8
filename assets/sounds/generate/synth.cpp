/*
 * Implements the synthesis primitives. Oscillator keeps a phase in [0, 1) advanced by freq /
 * kEffectRate per call, with Saw and Pulse subtracting polyBLEP residuals at each jump. Noise is a
 * xorshift32 generator, Filter keeps two integrator states between calls, and the free functions
 * are stateless envelope and level helpers. Every object must be called once per sample at
 * kEffectRate for frequencies and cutoffs to mean Hz.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace daxo::sounds {
namespace {

// Smooths the step of a discontinuity at phase 0; dt is the phase step per sample.
double PolyBlep(double t, double dt) {
  // Just after the jump, t is mapped to [0, 1) and the correction rises from -1 toward 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the wrap, t is mapped to (-1, 0] and the correction rises from 0 toward 1.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double Oscillator::Advance(double freq) {
  const double p = phase_;
  dt_ = freq / kEffectRate;
  phase_ += dt_;
  // Subtracting the floor keeps phase in [0, 1) even when a step exceeds one cycle.
  phase_ -= std::floor(phase_);
  return p;
}

double Oscillator::Sine(double freq) { return std::sin(2.0 * kPi * Advance(freq)); }

double Oscillator::Saw(double freq) {
  const double p = Advance(freq);
  return 2.0 * p - 1.0 - PolyBlep(p, dt_);
}

double Oscillator::Pulse(double freq, double width) {
  const double p = Advance(freq);
  double v = p < width ? 1.0 : -1.0;
  v += PolyBlep(p, dt_);
  // The falling edge sits at width, so the phase is shifted there for its own correction.
  double q = p - width;
  if (q < 0.0) q += 1.0;
  v -= PolyBlep(q, dt_);
  return v;
}

double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Maps the 32-bit state onto [-1, 1): 0 gives -1 and the maximum gives just under 1.
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

Filter::Out Filter::Process(double x, double cutoff, double resonance) {
  // Cutoff is capped at 0.45 of the sample rate, keeping the prewarped tan finite.
  const double g = std::tan(kPi * std::min(cutoff, 0.45 * kEffectRate) / kEffectRate);
  // Damping falls as resonance rises; resonance 1 would give k = 0 and no damping.
  const double k = 2.0 - 2.0 * resonance;
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, x - k * v1 - v2};
}

double DcBlocker::Process(double x) {
  y1_ = x - x1_ + 0.995 * y1_;
  x1_ = x;
  return y1_;
}

double Glide(double f0, double f1, double t, double length) {
  if (t >= length) return f1;
  // Geometric interpolation: halfway through a glide from 200 to 800 Hz is 400 Hz.
  return f0 * std::pow(f1 / f0, t / length);
}

double Attack(double t, double attack) { return t >= attack ? 1.0 : t / attack; }

double FadeOut(double t, double total, double fade) {
  if (t <= total - fade) return 1.0;
  if (t >= total) return 0.0;
  return 0.5 + 0.5 * std::cos(kPi * (t - (total - fade)) / fade);
}

void Normalize(std::vector<double>& samples, double peak) {
  double max = 0.0;
  for (double s : samples) max = std::max(max, std::abs(s));
  // Silent input is left as is rather than divided by zero.
  if (max == 0.0) return;
  for (double& s : samples) s *= peak / max;
}

}  // namespace daxo::sounds
