/*
 * Shapes and mixes sample buffers, mostly in place, from raw noise or tones up to finished clips.
 * Frequencies and durations become sample counts and coefficients through the global gRate, so
 * that rate has to be set before a buffer is made and stay the same until it is finished. A recipe
 * ends in FinishOneShot or FinishLoop; both remove DC first and normalise last, because DC removal
 * and fades change the peak.
 */
#include "soundgen/dsp.h"

#include <algorithm>

namespace ky::soundgen {

void Biquad::Set(Type type, float freq, float q, float gainDb) {
  // The upper limit keeps w at or below 0.9 pi, so alpha stays positive and a0 above 1. At 22050
  // Hz a request for 12000 becomes 9922.5.
  freq = std::clamp(freq, 10.f, gRate * 0.45f);
  const float w = kTwoPi * freq / gRate;
  const float cw = std::cos(w), sw = std::sin(w);
  const float alpha = sw / (2 * std::max(q, 0.05f));
  float b0, b1, b2, a0, a1, a2;
  switch (type) {
    case Type::Lowpass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::Highpass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::Bandpass:  // 0 dB peak gain
      b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::Peak:
    default: {
      // A is the square root of the linear gain, as the response at freq is A * A: 12 dB gives A
      // of about 2 and a gain of about 4.
      const float A = std::pow(10.f, gainDb / 40);
      b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
      break;
    }
  }
  // Only coefficients are replaced; z1_ and z2_ carry on, so a sweep can retune in mid-buffer
  // without restarting the filter.
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

void Filter(Buf& b, Biquad::Type type, const std::function<float(float)>& freq, float q, float gainDb) {
  Biquad f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i % 16 == 0) f.Set(type, freq(static_cast<float>(i) / gRate), q, gainDb);
    b[i] = f.Process(b[i]);
  }
}

void Filter(Buf& b, Biquad::Type type, float freq, float q, float gainDb) {
  Biquad f;
  f.Set(type, freq, q, gainDb);
  for (float& x : b) x = f.Process(x);
}

void OnePoleLow(Buf& b, float freq) {
  const float a = 1 - std::exp(-kTwoPi * freq / gRate);
  float z = 0;
  for (float& x : b) x = z += a * (x - z);
}

void DcBlock(Buf& b) {
  // The pole sits just below 1 and follows the rate: about 0.9929 at 22050 Hz, 0.9964 at 44100 Hz.
  const float r = 1 - kTwoPi * 25 / gRate;
  float x1 = 0, y1 = 0;
  for (float& x : b) {
    float y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = y;
  }
}

float Swell(float t, float a, float r, float len) {
  if (t < 0 || t > len) return 0;
  float e = 1;
  if (t < a) e = Smoothstep(t / a);
  // Where attack and release overlap in a short sound, the lower ramp wins, so the level never
  // jumps.
  if (t > len - r) e = std::min(e, Smoothstep((len - t) / r));
  return e;
}

void Mix(Buf& dst, const Buf& src, int at, float gain, bool wrap) {
  const int n = static_cast<int>(dst.size());
  if (n == 0) return;
  // Parts are rendered to a fixed length; a short taper keeps a part that
  // is still sounding at its end from stopping with a click.
  const std::size_t taper = std::min<std::size_t>(static_cast<std::size_t>(Samples(0.008f)), src.size() / 4);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::size_t left = src.size() - i;
    const float g = left < taper ? gain * Smoothstep(static_cast<float>(left) / static_cast<float>(taper)) : gain;
    // May be negative when `at` is; the double modulo below then wraps it from the end, so -5 in a
    // buffer of 100 lands on 95.
    int j = at + static_cast<int>(i);
    if (wrap)
      j = ((j % n) + n) % n;
    else if (j < 0 || j >= n)
      continue;
    dst[static_cast<std::size_t>(j)] += src[i] * g;
  }
}

void Layer(Buf& dst, const Buf& src, float gain) {
  for (std::size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += src[i] * gain;
}

Buf Noise(int n, Rng& rng) {
  Buf b(static_cast<std::size_t>(n));
  for (float& x : b) x = rng.Bipolar();
  return b;
}

namespace {

class Comb {
 public:
  explicit Comb(int size) : buf_(static_cast<std::size_t>(size)) {}
  float Process(float x, float feedback, float damp) {
    float y = buf_[i_];
    store_ = y * (1 - damp) + store_ * damp;
    buf_[i_] = x + store_ * feedback;
    i_ = (i_ + 1) % buf_.size();
    return y;
  }

 private:
  Buf buf_;
  std::size_t i_ = 0;
  float store_ = 0;
};

class Allpass {
 public:
  explicit Allpass(int size) : buf_(static_cast<std::size_t>(size)) {}
  float Process(float x) {
    float b = buf_[i_];
    float y = -x + b;
    buf_[i_] = x + b * 0.5f;
    i_ = (i_ + 1) % buf_.size();
    return y;
  }

 private:
  Buf buf_;
  std::size_t i_ = 0;
};

}  // namespace

void Reverb(Buf& b, float roomSize, float damping, float wet) {
  // Freeverb's tunings, scaled to the rate (they are halved at 22.05 kHz).
  const auto d = [](int at22k) { return at22k * gRate / 22050; };
  Comb combs[] = {Comb(d(558)), Comb(d(594)), Comb(d(638)), Comb(d(678)), Comb(d(713)), Comb(d(745))};
  Allpass aps[] = {Allpass(d(278)), Allpass(d(220)), Allpass(d(170))};
  // For roomSize from 0 to 1 this runs from 0.7 to 0.98; it must stay below 1 or the combs would
  // never die away.
  const float feedback = 0.7f + 0.28f * roomSize;
  for (float& x : b) {
    float in = x * 0.15f;
    float acc = 0;
    for (auto& c : combs) acc += c.Process(in, feedback, damping);
    for (auto& a : aps) acc = a.Process(acc);
    x = x * (1 - wet * 0.5f) + acc * wet;
  }
}

void Normalize(Buf& b, float peakDb) {
  float peak = 0;
  for (float x : b) peak = std::max(peak, std::fabs(x));
  // A silent or empty buffer is left as it is, which avoids dividing by zero.
  if (peak <= 0) return;
  const float g = DbToGain(peakDb) / peak;
  for (float& x : b) x *= g;
}

void FinishOneShot(Buf& b, float peakDb, float fadeIn, float fadeOut) {
  DcBlock(b);
  const int n = static_cast<int>(b.size());
  // The fade-out takes at least the last fifth, so that a reverb tail dies
  // away rather than being cut.
  const int fi = std::min(Samples(fadeIn), n / 2), fo = std::min(std::max(Samples(fadeOut), n / 5), n / 2);
  for (int i = 0; i < fi; ++i) b[static_cast<std::size_t>(i)] *= Smoothstep(static_cast<float>(i) / fi);
  // Runs backwards from the last sample, which becomes exactly 0. For 15435 samples and a
  // 1323-sample fadeOut, the fifth wins and fo is 3087.
  for (int i = 0; i < fo; ++i) b[static_cast<std::size_t>(n - 1 - i)] *= Smoothstep(static_cast<float>(i) / fo);
  Normalize(b, peakDb);
}

Buf FinishLoop(const Buf& dry, const std::function<void(Buf&)>& process, float peakDb) {
  const std::size_t n = dry.size();
  Buf x(n * 3);
  for (std::size_t k = 0; k < 3; ++k) std::copy(dry.begin(), dry.end(), x.begin() + static_cast<long>(k * n));
  if (process) process(x);
  DcBlock(x);
  // For a 12 s loop this keeps seconds 24 to 36. Any modulation inside `process` must therefore
  // repeat once per period, and `process` must not change the length.
  Buf out(x.begin() + static_cast<long>(2 * n), x.end());
  Normalize(out, peakDb);
  return out;
}

}  // namespace ky::soundgen
