// Small, deterministic signal-processing kit for the sound generator: a
// seeded noise source, oscillators, envelopes, biquad and one-pole filters,
// a plate-like reverb, and the finishing steps (fades, DC removal, peak
// normalisation, seamless loop rendering). No library, no global state: the
// same seed gives the same sound on every build.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace ky::soundgen {

// The sample rate being rendered: effects at 22.05 kHz, music and the
// rooms' beds at 44.1 kHz (set for a clip by RenderRate).
inline int gRate = 22050;
struct RenderRate {
  explicit RenderRate(int rate) : saved(gRate) { gRate = rate; }
  ~RenderRate() { gRate = saved; }
  RenderRate(const RenderRate&) = delete;
  RenderRate& operator=(const RenderRate&) = delete;
  int saved;
};
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2 * kPi;

using Buf = std::vector<float>;

inline int Samples(float seconds) { return static_cast<int>(std::lround(seconds * gRate)); }
inline float DbToGain(float db) { return std::pow(10.f, db / 20.f); }

// xorshift64*: the same numbers everywhere, unlike std's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  // Uniform in [-1, 1).
  float Bipolar() { return Unit() * 2 - 1; }
  float Range(float a, float b) { return a + (b - a) * Unit(); }

 private:
  std::uint64_t s_;
};

// A biquad (RBJ cookbook) with its state; coefficients may change per sample.
class Biquad {
 public:
  enum class Type { Lowpass, Highpass, Bandpass, Peak };
  void Set(Type type, float freq, float q, float gainDb = 0);
  float Process(float x) {
    float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Filters a whole buffer, the cutoff given per time in seconds (re-tuned
// every 16 samples).
void Filter(Buf& b, Biquad::Type type, const std::function<float(float)>& freq, float q, float gainDb = 0);
void Filter(Buf& b, Biquad::Type type, float freq, float q, float gainDb = 0);
// A one-pole low-pass, gentle and click-free.
void OnePoleLow(Buf& b, float freq);
// Removes DC and rumble below ~25 Hz.
void DcBlock(Buf& b);

// Envelopes, t in seconds.
inline float Perc(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
// Rises over `a`, holds, falls over `r`, within `len` seconds.
float Swell(float t, float a, float r, float len);
inline float Smoothstep(float x) {
  x = x < 0 ? 0 : x > 1 ? 1 : x;
  return x * x * (3 - 2 * x);
}

// Band-limited enough at the low pitches the sounds use.
inline float Saw(float phase) { return 2 * (phase - std::floor(phase)) - 1; }
inline float Tri(float phase) {
  float p = phase - std::floor(phase);
  return 4 * std::fabs(p - 0.5f) - 1;
}
// Soft clipper for grit.
inline float Drive(float x, float amount) { return std::tanh(x * amount) / std::tanh(amount); }

// Adds `src` into `dst` at sample offset `at`; with `wrap` it continues from
// the start of `dst` (loops), otherwise it is cut at the end. The last 8 ms
// of `src` are tapered to silence.
void Mix(Buf& dst, const Buf& src, int at, float gain = 1, bool wrap = false);
// Adds a layer of the same length sample by sample (no taper: loop layers).
void Layer(Buf& dst, const Buf& src, float gain = 1);
// White noise.
Buf Noise(int n, Rng& rng);

// A Schroeder reverb (four combs, two all-passes) mixed in at `wet`.
void Reverb(Buf& b, float roomSize, float damping, float wet);

// Finishing a one-shot: DC removal, a fade in and a fade out (seconds; at
// least the last fifth of the sound) so it starts and ends in silence, then scaling so that its peak is `peakDb`.
void FinishOneShot(Buf& b, float peakDb, float fadeIn = 0.003f, float fadeOut = 0.02f);
// Renders a loop: `dry` is one period, already periodic; `process` (filters,
// reverb) runs over three periods and the last one is kept, so that filter
// and reverb tails wrap around; then DC removal and normalisation to `peakDb`.
Buf FinishLoop(const Buf& dry, const std::function<void(Buf&)>& process, float peakDb);
void Normalize(Buf& b, float peakDb);

}  // namespace ky::soundgen
