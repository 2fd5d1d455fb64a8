#pragma once
// A small synthesis toolkit for the sound effects: band-limited oscillators,
// seeded noise, a state-variable filter and envelope shapes. Everything is
// plain arithmetic on doubles with no hidden state, so output is reproducible.
#include <cstdint>
#include <vector>

namespace daxo::sounds {

inline constexpr int kEffectRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

// Phase-accumulating oscillator. Each call advances one sample at `freq` Hz.
// Saw and pulse use polyBLEP corrections so fast sweeps do not alias into hiss.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : phase_(phase) {}
  double Sine(double freq);
  double Saw(double freq);
  double Pulse(double freq, double width);

 private:
  double Advance(double freq);  // returns the phase before the step
  double phase_;
  double dt_ = 0.0;
};

// xorshift32 white noise in [-1, 1); the seed fixes the sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double Next();

 private:
  uint32_t state_;
};

// Trapezoidal state-variable filter; stable under per-sample cutoff changes.
class Filter {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoff, double resonance);  // resonance 0..~0.95

 private:
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Removes the constant offset that narrow pulse waves carry (a one-pole
// high-pass near 20 Hz), so an effect starts and ends centred on zero.
class DcBlocker {
 public:
  double Process(double x);

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

// Exponential glide from f0 to f1 over `length` seconds, held after that.
double Glide(double f0, double f1, double t, double length);

// 0 at t = 0 rising linearly to 1 at `attack`, then 1.
double Attack(double t, double attack);

// 1 until `total - fade`, then a raised-cosine fall reaching exactly 0 at `total`.
double FadeOut(double t, double total, double fade);

// Scales so the largest magnitude is `peak`.
void Normalize(std::vector<double>& samples, double peak);

}  // namespace daxo::sounds
