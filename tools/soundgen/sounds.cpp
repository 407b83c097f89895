// The sound designs: one recipe per clip of sound_list.h. Each renders a dry
// signal from noise, oscillators and envelopes, shapes it with filters and
// reverb, and finishes it (fades and normalisation for one-shots, periodic
// rendering for loops).
#include "soundgen/sounds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "soundgen/dsp.h"
#include "soundgen/facility_sounds.h"

namespace ky::soundgen {

namespace {

using BT = Biquad::Type;

// Twelve notes double the frequency and note 69 is 440 Hz, so 81 gives 880. Fractional notes are
// valid: the ambient drone plays 33.1 against 33 to make its root beat slowly.
float Midi(float note) { return 440.f * std::pow(2.f, (note - 69) / 12); }
// Seconds at sample i. It divides by gRate, so a time is right only while the rate in force is the
// one the buffer was sized with.
float T(int i) { return static_cast<float>(i) / gRate; }

// Renders n samples of f(t).
template <class F>
Buf Render(float seconds, F f) {
  Buf b(static_cast<std::size_t>(Samples(seconds)));
  // f is called exactly once per sample, in rising time order. Callers depend on this: many pass
  // functions that advance a phase or draw random numbers on each call, and skipping or reordering
  // samples would change their pitch or sound.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = f(T(static_cast<int>(i)));
  return b;
}

// A band of noise with an envelope.
template <class Env>
Buf NoiseBand(Rng& r, float seconds, BT type, float freq, float q, Env env) {
  Buf b = Noise(Samples(seconds), r);
  // The filter runs before the envelope, so its ringing is shaped along with the noise and the
  // attack stays as sharp as env makes it. Reversed, a narrow band would smear a click of a few
  // milliseconds.
  Filter(b, type, freq, q);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= env(T(static_cast<int>(i)));
  return b;
}

// An FM bell: the modulator's index dies faster than the tone.
Buf Bell(float freq, float seconds, float ratio, float index, float decay) {
  return Render(seconds, [=](float t) {
    // The index falls with a time constant of 0.3 of decay: for a decay of 0.45 s that is 0.135 s,
    // after which the note is close to a plain sine. A whole-number ratio puts the sidebands on
    // harmonics, while 3.5 puts some between them and sounds more metallic.
    float mod = index * std::exp(-t / (decay * 0.3f)) * std::sin(kTwoPi * freq * ratio * t);
    return std::sin(kTwoPi * freq * t + mod) * Perc(t, 0.002f, decay);
  });
}

// A dropping sine thump (kicks, heavy steps, impacts).
Buf Thump(float f0, float f1, float seconds, float decay, float drop = 0.03f) {
  // Captured by value into a mutable lambda, so each thump starts its sine at phase zero.
  float phase = 0;
  return Render(seconds, [=](float t) mutable {
    // The pitch slides from f0 towards f1, with about 37% of the gap left after drop seconds: 110
    // to 70 Hz with a drop of 0.03 s is near 85 Hz at 30 ms. Because the frequency moves, the
    // phase is summed sample by sample instead of being computed as f times t.
    float f = f1 + (f0 - f1) * std::exp(-t / drop);
    phase += f / gRate;
    return std::sin(kTwoPi * phase) * Perc(t, 0.002f, decay);
  });
}

// Resonators excited by a signal (creaks, tocks, metal).
Buf Resonate(const Buf& in, std::initializer_list<std::pair<float, float>> bands, float q) {
  // The output is as long as the input, so resonances still ringing at the end are cut there.
  // Callers with short clicks therefore pass buffers with silence after the click.
  Buf out(in.size(), 0.f);
  for (auto [f, g] : bands) {
    // Each band filters its own copy of the input, so the bands run in parallel and their order
    // doesn't matter. Filtering one buffer repeatedly would leave only what passes all the bands.
    Buf b = in;
    Filter(b, BT::Bandpass, f, q);
    Mix(out, b, 0, g);
  }
  return out;
}

// ---- Footsteps ----

Buf PlayerStep(Rng& r, float weight, float bright) {
  // weight stretches the decays and bright moves the filter frequencies, while the length stays
  // fixed. Callers make floors and gaits out of these two numbers alone, and the random ranges
  // keep successive steps from being identical.
  const float len = 0.34f;
  Buf out = Thump(110 * r.Range(0.9f, 1.1f), 70, len, 0.03f * weight);
  Buf scuff = NoiseBand(r, len, BT::Bandpass, 850 * bright * r.Range(0.85f, 1.2f), 0.9f,
                        [&](float t) { return Perc(t, 0.004f, 0.045f * weight); });
  Mix(out, scuff, 0, 0.9f);
  // Heel, then toe a moment later.
  const float toe = r.Range(0.04f, 0.07f);
  Buf grit = NoiseBand(r, len, BT::Highpass, 2800 * bright, 0.7f,
                       [&](float t) { return Perc(t, 0.001f, 0.012f) + 0.5f * Perc(t - toe, 0.001f, 0.015f); });
  Mix(out, grit, 0, 0.35f);
  Buf toeThud = Thump(140, 90, len, 0.02f);
  Mix(out, toeThud, Samples(toe), 0.35f);
  // Filtering the finished sum dulls the thumps and noise together. The cutoff is 5000 Hz at a
  // bright of 1 and 2250 Hz at the carpet's walking value of 0.45, before the small change between
  // feet.
  Filter(out, BT::Lowpass, 5000 * bright, 0.7f);
  return out;
}

// Built like the player's step but lower, longer and wetter: a thump falling towards 42 Hz, a dull
// body, a resonant slap that begins 10 ms late and a trace of grit.
Buf CreatureStep(Rng& r) {
  const float len = 0.8f;
  Buf out = Thump(85 * r.Range(0.9f, 1.1f), 42, len, 0.14f, 0.05f);
  Buf body = NoiseBand(r, len, BT::Lowpass, 380, 0.8f, [](float t) { return Perc(t, 0.006f, 0.09f); });
  Mix(out, body, 0, 0.8f);
  // A wet, fleshy slap on top of the weight.
  Buf slap = NoiseBand(r, len, BT::Bandpass, r.Range(220, 320), 3.f, [](float t) { return Perc(t - 0.01f, 0.004f, 0.06f); });
  Mix(out, slap, 0, 1.2f);
  Buf grit = NoiseBand(r, len, BT::Highpass, 1800, 0.7f, [](float t) { return Perc(t, 0.001f, 0.02f); });
  Mix(out, grit, 0, 0.15f);
  // Drive is applied to the sum, so the layers are shaped as one impact. Applied to each layer
  // alone, it would leave them sounding separate.
  for (float& x : out) x = Drive(x, 1.5f);
  return out;
}

// Steps evenly spread over a loop of `period` seconds.
Buf StepLoop(Rng& r, float period, int steps, const std::function<Buf(Rng&)>& step) {
  // The result is one period with no reverb or normalisation; callers pass it to FinishLoop for
  // those.
  Buf dry(static_cast<std::size_t>(Samples(period)), 0.f);
  for (int i = 0; i < steps; ++i) {
    Buf s = step(r);
    // The 0.02 s lead is larger than the 0.01 s jitter, so the first step can't start before zero.
    // The final true wraps overhang to the start: in the 1.2 s run loop the last step begins near
    // 0.92 s and lasts 0.34 s, so its last 0.06 s or so sounds at the beginning.
    Mix(dry, s, Samples(0.02f + period * static_cast<float>(i) / steps + r.Range(-0.01f, 0.01f)),
        r.Range(0.85f, 1.f), true);
  }
  return dry;
}

// Heavy breathing periodic in `period` (breaths per period).
Buf Breath(Rng& r, float period, int breaths, float level) {
  Buf b = Noise(Samples(period), r);
  Filter(b, BT::Bandpass, 420, 1.6f);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // ph counts breaths, and since breaths is a whole number the envelope finishes a cycle exactly
    // at the end of the period. With a period of 1.6 s and 2 breaths, each takes 0.8 s.
    float ph = T(static_cast<int>(i)) * breaths / period;
    float s = std::sin(kPi * (ph - std::floor(ph)));
    // The cubed sine is zero at both ends of a breath. That hides the seam, where the filtered
    // noise itself doesn't join up, and leaves a pause between breaths.
    b[i] *= level * s * s * s;
  }
  return b;
}

// ---- Voices ----

// A buzzing voice through formants; f0 and the formants vary over time.
template <class F0>
Buf Voice(Rng& r, float seconds, F0 f0, float noise, std::initializer_list<std::pair<float, float>> formants, float q) {
  // Both values carry over from sample to sample. The formant bands are fixed for the whole clip;
  // of the parameters, only f0 is evaluated over time.
  float phase = 0, jitter = 0;
  Buf src = Render(seconds, [&](float t) {
    // A slow random drift: each sample moves jitter 0.2% of the way to a new random target. Scaled
    // by 0.08 on the next line, it wavers the pitch by a few percent at most, enough to keep the
    // saw from sounding mechanical.
    jitter += (r.Bipolar() * 0.3f - jitter) * 0.002f;
    phase += f0(t) * (1 + jitter * 0.08f) / gRate;
    return Saw(phase) + noise * r.Bipolar();
  });
  return Resonate(src, formants, q);
}

// A low voice whose pitch wavers by 10 Hz around a centre that sinks from 72 to about 56 Hz over
// the clip. The flutter and distortion below give it roughness.
Buf Growl(Rng& r) {
  const float len = 2.6f;
  Buf v = Voice(r, len, [](float t) { return 72 + 10 * std::sin(kTwoPi * 0.7f * t) - 6 * t; }, 0.45f,
                {{380, 1.f}, {850, 0.6f}, {2300, 0.25f}}, 3.5f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    float t = T(static_cast<int>(i));
    // Rattle of the throat: a fast, uneven flutter.
    float flutter = 0.65f + 0.35f * std::sin(kTwoPi * 31 * t + 2 * std::sin(kTwoPi * 3 * t));
    // The flutter is inside Drive and the swell outside it, so the rattle changes the distortion
    // but the fade in and out only changes the level.
    v[i] = Drive(v[i] * 2.5f * flutter, 2.5f) * Swell(t, 0.35f, 0.9f, len);
  }
  Filter(v, BT::Lowpass, 3200, 0.7f);
  Reverb(v, 0.4f, 0.5f, 0.2f);
  return v;
}

// The voice falls from 165 to 120 Hz over 1.6 s with a 6 Hz wobble, joined by a constant band of
// noise. One envelope then shapes both.
Buf Roar(Rng& r) {
  const float len = 2.2f;
  Buf v = Voice(r, len, [](float t) { return 165 - 45 * Smoothstep(t / 1.6f) + 8 * std::sin(kTwoPi * 6 * t); }, 0.7f,
                {{650, 1.f}, {1250, 0.8f}, {2600, 0.45f}}, 2.5f);
  Buf screech = NoiseBand(r, len, BT::Bandpass, 2700, 2.5f, [](float) { return 1.f; });
  Mix(v, screech, 0, 0.6f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    float t = T(static_cast<int>(i));
    // A rise over 80 ms, then a drop towards 55% of the peak (about 72% at 0.5 s), then the
    // swell's release.
    float env = Smoothstep(t / 0.08f) * (0.55f + 0.45f * std::exp(-t / 0.5f)) * Swell(t, 0.01f, 0.7f, len);
    // Unlike the growl, the envelope is applied before Drive, so the roar is most distorted at its
    // peak and clears as it dies away.
    v[i] = Drive(v[i] * 3 * env, 3.5f);
  }
  // The thump is added after the distortion, which keeps its low end clean under the voice.
  Buf hit = Thump(120, 45, len, 0.25f, 0.06f);
  Mix(v, hit, 0, 0.7f);
  Filter(v, BT::Lowpass, 5000, 0.7f);
  Reverb(v, 0.6f, 0.4f, 0.3f);
  return v;
}

// Speech-like babble: a buzzing source goes through two moving formant filters that follow a
// random list of vowels, then is cut into syllables and narrowed to a small speaker's range.
Buf TvVoice(Rng& r) {
  const float len = 2.3f;
  // Syllables of about 0.13 s, each on a vowel, gliding between them.
  const float vowels[][2] = {{730, 1090}, {270, 2290}, {300, 870}, {530, 1840}, {570, 840}};
  std::vector<int> seq;
  // A 2.3 s clip has 18 syllables of 0.13 s and the glide looks one ahead, so indices reach 18 and
  // 20 entries are enough.
  for (int i = 0; i < 20; ++i) seq.push_back(static_cast<int>(r.Unit() * 5));
  float phase = 0;
  Buf src = Render(len, [&](float t) {
    float f0 = 135 + 30 * std::sin(kTwoPi * 2.3f * t) + 12 * std::sin(kTwoPi * 7.1f * t);
    phase += f0 / gRate;
    return Saw(phase) + 0.15f * r.Bipolar();
  });
  Buf out(src.size(), 0.f);
  for (int f = 0; f < 2; ++f) {
    // Both passes start from the same source, so the two formants stay in step and add up to one
    // voice.
    Buf b = src;
    Filter(
        b, BT::Bandpass,
        [&](float t) {
          float s = t / 0.13f;
          int k = static_cast<int>(s);
          // The glide to the next vowel takes the first third of the syllable, about 43 ms, and
          // the vowel is then held. The next syllable starts from that same vowel, so the filter
          // frequency never jumps.
          float u = Smoothstep((s - static_cast<float>(k)) * 3);
          float a = vowels[seq[static_cast<std::size_t>(k) % seq.size()]][f];
          float c = vowels[seq[static_cast<std::size_t>(k + 1) % seq.size()]][f];
          return a + (c - a) * u;
        },
        6);
    Mix(out, b, 0, f == 0 ? 1.f : 0.7f);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = T(static_cast<int>(i));
    // The level is zero at each multiple of 0.13 s, the same boundaries the vowels use, so much of
    // each glide happens while the sound is still rising. The power of 0.6 broadens the syllables
    // and shortens the gaps.
    float syl = std::pow(std::fabs(std::sin(kPi * t / 0.13f)), 0.6f);
    float ring = 0.75f + 0.25f * std::sin(kTwoPi * 29 * t);  // the set's warble
    // The hiss is added outside the swell, so it runs steadily beneath the speech and through the
    // gaps between syllables.
    out[i] = Drive(out[i] * 3 * syl * ring, 2) * Swell(t, 0.05f, 0.25f, len) + 0.05f * r.Bipolar();
  }
  // A small speaker: no lows, no highs.
  Filter(out, BT::Highpass, 380, 0.7f);
  Filter(out, BT::Lowpass, 3200, 0.9f);
  return out;
}

// A burst of noise, a frequency-modulated screech and a falling thump all start at once. The
// shared Drive at the end fuses them into one harsh hit.
Buf TvScare(Rng& r) {
  const float len = 1.7f;
  Buf out = NoiseBand(r, len, BT::Highpass, 300, 0.5f, [&](float t) { return Swell(t, 0.004f, 0.5f, len); });
  for (float& x : out) x *= 0.8f;
  Buf screech = Render(len, [&](float t) {
    float vib = 1 + 0.03f * std::sin(kTwoPi * 9 * t);
    float m = 4 * std::sin(kTwoPi * 1237 * t);
    return std::sin(kTwoPi * 1830 * vib * t + m) * Swell(t, 0.01f, 0.6f, len);
  });
  Mix(out, screech, 0, 0.9f);
  Buf hit = Thump(140, 40, len, 0.35f, 0.05f);
  Mix(out, hit, 0, 1.2f);
  for (float& x : out) x = Drive(x * 1.5f, 2.5f);
  return out;
}

// The TV character blinking out: a set switching off, its picture
// collapsing with a falling zip and a crackle.
Buf TvVanish(Rng& r) {
  const float len = 0.7f;
  float phase = 0;
  Buf out = Render(len, [&](float t) {
    // The tone drops from 1570 Hz towards 70 Hz and is near 620 Hz after 0.07 s, which is what
    // makes the zip.
    phase += (1500 * std::exp(-t / 0.07f) + 70) / gRate;
    return std::sin(kTwoPi * phase) * Perc(t, 0.002f, 0.14f);
  });
  Buf crackle = NoiseBand(r, len, BT::Bandpass, 1900, 1.2f, [](float t) { return 0.4f * Perc(t, 0.001f, 0.05f); });
  Mix(out, crackle, 0);
  Reverb(out, 0.4f, 0.5f, 0.15f);
  return out;
}

// ---- Fixtures and items ----

// Stick-slip friction: a jittery train of clicks through wood resonances.
Buf Creak(Rng& r, float len, float rate0, float rate1) {
  Buf exc(static_cast<std::size_t>(Samples(len)), 0.f);
  float t = 0.02f;
  while (t < len) {
    float u = t / len;
    // The click rate slides from rate0 to rate1 over the clip, with a slow swing of 12 per second
    // either way.
    float rate = rate0 + (rate1 - rate0) * u + 12 * std::sin(kTwoPi * 1.3f * t);
    float amp = 0.6f + 0.4f * r.Unit();
    int i = Samples(t);
    // Samples(t) may round up to the buffer's length when t is just under len, so the index is
    // checked. Adding instead of assigning keeps both clicks if two fall on one sample.
    if (i < static_cast<int>(exc.size())) exc[static_cast<std::size_t>(i)] += amp;
    // The floor of 8 clicks a second keeps the step positive and below 0.15 s whatever rates are
    // passed, so the loop always advances and ends.
    t += 1 / std::max(rate, 8.f) * r.Range(0.85f, 1.15f);
  }
  Buf out = Resonate(exc, {{540, 1.f}, {1180, 0.8f}, {2350, 0.45f}, {3900, 0.2f}}, 9);
  // Single-sample clicks leave little energy in bands this narrow, hence the gain of 6. The swell
  // is timed to len, so a creak ends quietly wherever it is placed.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] *= 6 * Swell(T(static_cast<int>(i)), 0.08f, 0.25f, len);
  return out;
}

// A 6 ms click plus its own ringing through two metallic bands. len only sets how long the ringing
// may last.
Buf Latch(Rng& r, float len) {
  Buf click = NoiseBand(r, len, BT::Bandpass, 3200, 2, [](float t) { return Perc(t, 0.0005f, 0.006f); });
  // The ringing is taken from the plain click before it is mixed back in, so the click isn't
  // resonated twice.
  Buf metal = Resonate(click, {{2100, 1.f}, {4300, 0.6f}}, 20);
  Mix(click, metal, 0, 2.f);
  return click;
}

Buf Knock(Rng& r, float len, float f, float decay) {
  // The thump starts at 1.6 times f and settles on f: the door's 62 Hz knock begins near 99 Hz.
  // The noise decays faster than the tone, so it colours only the strike.
  Buf out = Thump(f * 1.6f, f, len, decay);
  Buf n = NoiseBand(r, len, BT::Lowpass, 600, 0.8f, [&](float t) { return Perc(t, 0.002f, decay * 0.6f); });
  Mix(out, n, 0, 0.8f);
  return out;
}

// The latch comes first and the creak follows from 0.12 to 1.42 s. The remaining 0.18 s leaves the
// reverb room to fade inside the clip.
Buf DoorOpen(Rng& r) {
  const float len = 1.6f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  Buf latch = Latch(r, 0.2f);
  Mix(out, latch, 0, 0.8f);
  Buf creak = Creak(r, 1.3f, 35, 70);
  Mix(out, creak, Samples(0.12f), 1.f);
  Reverb(out, 0.5f, 0.5f, 0.2f);
  return out;
}

Buf DoorClose(Rng& r) {
  const float len = 1.3f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  // The creak lasts 0.4 s and the knock starts at exactly 0.4 s, so the door stops creaking as it
  // hits the frame. The latch catches 30 ms later; moving one of these times means moving the
  // others.
  Buf creak = Creak(r, 0.4f, 80, 55);
  Mix(out, creak, 0, 0.6f);
  Buf knock = Knock(r, 0.8f, 62, 0.09f);
  Mix(out, knock, Samples(0.4f), 1.3f);
  Buf latch = Latch(r, 0.2f);
  Mix(out, latch, Samples(0.43f), 0.9f);
  Reverb(out, 0.55f, 0.5f, 0.25f);
  return out;
}

Buf ShowerCurtain(Rng& r) {
  const float len = 1.1f;
  // Both cloth layers stop before the clip does, at 0.95 and 0.9 s, leaving a short silent end.
  Buf out = NoiseBand(r, len, BT::Lowpass, 1600, 0.7f, [&](float t) { return 0.5f * Swell(t, 0.1f, 0.35f, 0.95f); });
  Buf scrape = NoiseBand(r, len, BT::Bandpass, 4600, 1.2f, [&](float t) { return 0.35f * Swell(t, 0.05f, 0.3f, 0.9f); });
  Mix(out, scrape, 0);
  // The rings ticking along the rod.
  for (int i = 0; i < 16; ++i) {
    // Ticks start between 0.04 and 0.84 s and last 0.08 s, so they all finish inside the 1.1 s
    // clip.
    float at = 0.04f + 0.8f * r.Unit();
    Buf tick = NoiseBand(r, 0.08f, BT::Highpass, 4500, 0.7f, [](float t) { return Perc(t, 0.0005f, 0.004f); });
    Buf ping = Resonate(tick, {{r.Range(5500, 8000), 1.f}}, 25);
    Mix(tick, ping, 0, 2);
    Mix(out, tick, Samples(at), r.Range(0.3f, 0.7f));
  }
  return out;
}

Buf SlideDoor(Rng& r) {
  const float len = 1.5f;
  const float end = 1.05f;
  Buf out = NoiseBand(r, len, BT::Lowpass, 340, 1.f, [&](float t) {
    // The product of the two sines makes the rumble uneven, between 0.4 and 1 of its level. The
    // rattle below uses the same 11 Hz sine, cut to its positive half, so it sounds on the bumps.
    float bumps = 0.7f + 0.3f * std::sin(kTwoPi * 11 * t) * std::sin(kTwoPi * 3.7f * t);
    return bumps * Swell(t, 0.12f, 0.12f, end);
  });
  Buf rattle = NoiseBand(r, len, BT::Bandpass, 1300, 3, [&](float t) {
    return 0.25f * std::max(0.f, std::sin(kTwoPi * 11 * t)) * Swell(t, 0.12f, 0.12f, end);
  });
  Mix(out, rattle, 0);
  Buf knock = Knock(r, 0.45f, 95, 0.07f);
  // The knock starts 20 ms before the slide stops and covers the end of the rumble.
  Mix(out, knock, Samples(end - 0.02f), 1.1f);
  Reverb(out, 0.4f, 0.5f, 0.15f);
  return out;
}

Buf StoneThrow(Rng& r) {
  const float len = 0.5f;
  Buf out = Noise(Samples(len), r);
  // The band rises from 700 to 2500 Hz at 0.21 s and falls back, like something passing by. The
  // min holds the sine at its end value; without it the sine would go negative and pull the
  // frequency below 700.
  Filter(out, BT::Bandpass, [](float t) { return 700 + 1800 * std::sin(kPi * std::min(t / 0.42f, 1.f)); }, 1.4f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = T(static_cast<int>(i));
    float s = std::sin(kPi * std::min(t / 0.45f, 1.f));
    // The squared sine peaks at 0.225 s, close to the highest pitch, and stays at zero from 0.45 s
    // on.
    out[i] *= s * s;
  }
  return out;
}

Buf StoneImpact(Rng& r) {
  const float len = 0.7f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  for (int bounce = 0; bounce < 3; ++bounce) {
    // Each bounce is weaker and follows sooner: the levels are 1, 0.45 and 0.2, and the gaps 0.19
    // and then 0.12 s. The last one ends at 0.66 s, within the clip.
    const float g = bounce == 0 ? 1.f : bounce == 1 ? 0.45f : 0.2f;
    const float at = bounce == 0 ? 0.f : bounce == 1 ? 0.19f : 0.31f;
    Buf burst = NoiseBand(r, 0.35f, BT::Highpass, 1200, 0.7f, [](float t) { return Perc(t, 0.0003f, 0.004f); });
    Buf tock = Resonate(burst, {{1850 * r.Range(0.95f, 1.05f), 1.f}, {3150, 0.7f}, {5200, 0.3f}}, 14);
    Mix(burst, tock, 0, 4);
    Buf thud = Thump(180, 110, 0.35f, 0.025f);
    Mix(burst, thud, 0, 0.8f);
    Mix(out, burst, Samples(at), g);
  }
  Reverb(out, 0.45f, 0.45f, 0.2f);
  return out;
}

Buf RingBreak(Rng& r) {
  const float len = 2.0f;
  Buf out = NoiseBand(r, len, BT::Highpass, 600, 0.7f, [](float t) { return Perc(t, 0.0005f, 0.025f); });
  Buf hit = Thump(160, 60, len, 0.12f);
  Mix(out, hit, 0, 0.8f);
  // Shards: many glassy pings, dense at first and thinning out.
  for (int i = 0; i < 46; ++i) {
    float u = r.Unit();
    // Squaring u crowds the shards towards the start: half of them fall in the first 0.225 s. The
    // same u lowers the gain below, so a shard at the very end has 40% of the level of one at the
    // start.
    float at = 0.9f * u * u;
    float f = r.Range(2000, 7500);
    float d = r.Range(0.03f, 0.12f);
    // Each ping is rendered for six of its own decay times, so long ones aren't cut short and
    // short ones cost little. The latest possible one ends near 1.6 s, inside the 2 s clip.
    Buf ping = Render(d * 6, [&](float t) { return std::sin(kTwoPi * f * t + 0.8f * std::sin(kTwoPi * f * 2.76f * t)) * Perc(t, 0.0005f, d); });
    Mix(out, ping, Samples(at), r.Range(0.2f, 0.5f) * (1 - 0.6f * u));
  }
  Reverb(out, 0.6f, 0.35f, 0.3f);
  return out;
}

// Notes start gap seconds apart and each is rendered for the full len, so earlier ones ring on
// under later ones. The later ones run past the end of the buffer.
Buf Chime(std::initializer_list<float> notes, float gap, float len, float decay, float ratio, float index) {
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  int k = 0;
  for (float n : notes) {
    Buf b = Bell(Midi(n), len, ratio, index, decay);
    Mix(out, b, Samples(gap * static_cast<float>(k++)), 0.6f);
  }
  return out;
}

Buf ItemPickup(Rng& r) {
  Buf out = Chime({76, 83}, 0.08f, 0.8f, 0.25f, 3.5f, 1.5f);
  Buf sparkle = NoiseBand(r, 0.8f, BT::Highpass, 6000, 0.7f, [](float t) { return 0.15f * Perc(t, 0.002f, 0.08f); });
  Mix(out, sparkle, 0);
  Reverb(out, 0.5f, 0.4f, 0.25f);
  return out;
}

Buf RingFit(Rng& r) {
  const float len = 0.7f;
  // The rubber's squeak as it is pressed in, then the snap into place.
  float phase = 0;
  Buf squeak = Render(0.16f, [&](float t) {
    // The pitch climbs from 260 to 680 Hz over the 0.16 s squeak. Both partials use the same
    // phase, so the upper one stays exactly an octave above.
    phase += (260 + 420 * t / 0.16f) / gRate;
    return (Tri(phase) * 0.7f + std::sin(kTwoPi * 2 * phase) * 0.3f) * Swell(t, 0.02f, 0.04f, 0.16f);
  });
  Filter(squeak, BT::Peak, 1100, 2, 8);
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  Mix(out, squeak, 0, 0.5f);
  Buf snap = NoiseBand(r, 0.3f, BT::Bandpass, 1600, 1.5f, [](float t) { return Perc(t, 0.0005f, 0.01f); });
  // The snap and the thud share the time at which the squeak ends, so the three read as one push
  // into place.
  Mix(out, snap, Samples(0.16f), 1.2f);
  Buf thud = Thump(200, 120, 0.3f, 0.04f);
  Mix(out, thud, Samples(0.16f), 0.9f);
  Reverb(out, 0.35f, 0.5f, 0.15f);
  return out;
}

Buf KeyGet(Rng& r) {
  const float len = 1.6f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  // The key ring jingling.
  for (int i = 0; i < 7; ++i) {
    float at = 0.3f * r.Unit();
    Buf tick = NoiseBand(r, 0.3f, BT::Highpass, 2000, 0.7f, [](float t) { return Perc(t, 0.0003f, 0.003f); });
    Buf metal = Resonate(tick, {{r.Range(2900, 3400), 1.f}, {r.Range(4500, 5200), 0.8f}, {r.Range(6500, 7500), 0.5f}}, 40);
    // Only the resonated part is mixed and the dry tick is dropped, which leaves a ring with no
    // click. The gain of 3 makes up for what the narrow bands remove.
    Mix(out, metal, Samples(at), 3);
  }
  // Mixed in from 0.22 s, while keys may still be jingling: those start at random within the first
  // 0.3 s.
  Buf chime = Chime({79, 83, 86, 91}, 0.1f, 1.3f, 0.45f, 3.5f, 1.2f);
  Mix(out, chime, Samples(0.22f), 0.9f);
  Reverb(out, 0.6f, 0.4f, 0.3f);
  return out;
}

Buf CandyEat(Rng& r) {
  const float len = 0.9f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  // The wrapper's crinkle: a scatter of dry, bright ticks.
  for (int i = 0; i < 14; ++i) {
    // The last wrapper tick is over by 0.36 s, before the first bite at 0.45 s, so the two actions
    // stay distinct.
    float at = 0.32f * r.Unit();
    Buf tick = NoiseBand(r, 0.04f, BT::Bandpass, r.Range(3000, 6500), 1.2f,
                         [](float t) { return Perc(t, 0.0004f, 0.006f); });
    Mix(out, tick, Samples(at), r.Range(0.5f, 1.0f));
  }
  // Two crunches as it is bitten.
  for (float at : {0.45f, 0.66f}) {
    Buf crunch = NoiseBand(r, 0.12f, BT::Lowpass, 1800, 0.7f, [](float t) { return Perc(t, 0.001f, 0.03f); });
    Mix(out, crunch, Samples(at), 1.1f);
  }
  Reverb(out, 0.2f, 0.5f, 0.1f);
  return out;
}

// A cell pushed into the flashlight: a short plastic slide, the spring's
// metallic snap as the cap closes, then the switch clicked back on.
Buf BatteryInsert(Rng& r) {
  const float len = 0.7f;
  Buf out(static_cast<std::size_t>(Samples(len)), 0.f);
  Buf slide = NoiseBand(r, 0.16f, BT::Bandpass, 1900, 1.5f, [](float t) { return 0.35f * Swell(t, 0.03f, 0.05f, 0.14f); });
  Mix(out, slide, 0);
  Buf snap = Latch(r, 0.12f);
  // The snap and the cap's knock share 0.17 s, just after the slide fades at 0.14 s. The switch
  // waits until 0.42 s so that it is heard as a separate action.
  Mix(out, snap, Samples(0.17f), 0.9f);
  Buf cap = Knock(r, 0.2f, 320, 0.035f);
  Mix(out, cap, Samples(0.17f), 0.5f);
  Buf click = Latch(r, 0.08f);
  Mix(out, click, Samples(0.42f), 0.6f);
  Reverb(out, 0.2f, 0.5f, 0.08f);
  return out;
}

Buf Unlock(Rng& r) {
  const float len = 1.1f;
  Buf burst = NoiseBand(r, len, BT::Highpass, 800, 0.7f, [](float t) { return Perc(t, 0.0005f, 0.006f); });
  // Only the resonances of the burst are kept, scaled up by 4 on the next line, so the lock rings
  // rather than clicks.
  Buf out = Resonate(burst, {{1320, 1.f}, {2870, 0.7f}, {4410, 0.4f}}, 30);
  for (float& x : out) x *= 4;
  Buf thud = Thump(220, 130, len, 0.05f);
  Mix(out, thud, 0, 0.6f);
  Buf chime = Chime({81, 88}, 0.1f, 0.9f, 0.3f, 3.5f, 1.f);
  Mix(out, chime, Samples(0.15f), 0.8f);
  Reverb(out, 0.5f, 0.4f, 0.25f);
  return out;
}

Buf RadarScan(Rng& r) {
  const float len = 1.6f;
  Buf ping = Render(len, [](float t) { return std::sin(kTwoPi * 1320 * t) * Perc(t, 0.003f, 0.18f); });
  Buf out(ping.size(), 0.f);
  Mix(out, ping, 0);
  // Two echoes of the same ping, 0.33 s apart. Each is about 0.35 of the one before, since 0.35
  // squared is 0.12.
  Mix(out, ping, Samples(0.33f), 0.35f);
  Mix(out, ping, Samples(0.66f), 0.12f);
  float phase = 0;
  Buf sweep = Render(len, [&](float t) {
    phase += (180 + 500 * Smoothstep(t / 0.5f)) / gRate;
    return std::sin(kTwoPi * phase) * 0.25f * Swell(t, 0.05f, 0.2f, 0.55f);
  });
  Mix(out, sweep, 0);
  Buf hiss = NoiseBand(r, len, BT::Bandpass, 2500, 1, [](float t) { return 0.04f * Perc(t, 0.01f, 0.3f); });
  Mix(out, hiss, 0);
  Reverb(out, 0.5f, 0.5f, 0.2f);
  return out;
}

Buf UiClick(Rng& r) {
  Buf out = Render(0.08f, [](float t) { return std::sin(kTwoPi * 1650 * t) * Perc(t, 0.0005f, 0.007f); });
  Buf tick = NoiseBand(r, 0.08f, BT::Bandpass, 3500, 1, [](float t) { return Perc(t, 0.0002f, 0.002f); });
  Mix(out, tick, 0, 0.6f);
  return out;
}

Buf Blip(float f, float decay, float harmonic, bool triangle) {
  return Render(0.07f, [=](float t) {
    // The pitch at time t is f times (1 - 1.2t), as the factor sits inside the phase. Over the
    // 0.07 s blip, 740 Hz falls to about 678.
    float ph = f * (1 - 0.6f * t) * t;  // a slight fall, like a spoken syllable
    float s = triangle ? Tri(ph) : std::sin(kTwoPi * ph);
    return (s + harmonic * std::sin(kTwoPi * 2 * ph)) * Perc(t, 0.002f, decay);
  });
}

Buf GameOver(Rng& r) {
  const float len = 4.f;
  Buf out = Thump(95, 38, len, 0.7f, 0.08f);
  // A low brass cluster, its brightness closing as it fades.
  Buf cluster(out.size(), 0.f);
  // Notes 38 and 39, and 50 and 51, are a semitone apart, which makes the cluster grind; 45 lies a
  // fifth above the lowest.
  for (float n : {38.f, 39.f, 45.f, 50.f, 51.f}) {
    float f = Midi(n);
    // Two saws 0.4% apart drift slowly against each other, about once in 3.4 s on the lowest note,
    // which thickens the sound.
    Buf b = Render(len, [&](float t) { return (Saw(f * t) + Saw(f * 1.004f * t + 0.3f)) * Perc(t, 0.015f, 1.3f); });
    Mix(cluster, b, 0, 0.25f);
  }
  // The cutoff falls from 2850 Hz towards 250 Hz, faster than the notes fade, so the brass darkens
  // before it goes quiet.
  Filter(cluster, BT::Lowpass, [](float t) { return 250 + 2600 * std::exp(-t / 0.35f); }, 1.2f);
  Mix(out, cluster, 0, 1.1f);
  Buf crash = NoiseBand(r, len, BT::Highpass, 2500, 0.7f, [](float t) { return 0.3f * Perc(t, 0.003f, 0.5f); });
  Mix(out, crash, 0);
  for (float& x : out) x = Drive(x, 1.6f);
  Reverb(out, 0.85f, 0.45f, 0.45f);
  return out;
}

Buf Achievement(Rng& r) {
  Buf out = Chime({84, 88, 91, 96}, 0.09f, 1.6f, 0.55f, 3.5f, 1.4f);
  // The sparkle is delayed by 0.27 s to arrive with the fourth note, which starts at three gaps of
  // 0.09 s. Change the two together.
  Buf sparkle = NoiseBand(r, 1.6f, BT::Highpass, 7000, 0.7f, [](float t) { return 0.08f * Perc(t - 0.27f, 0.01f, 0.25f); });
  Mix(out, sparkle, 0);
  Reverb(out, 0.6f, 0.35f, 0.3f);
  return out;
}

Buf WakeUp(Rng& r) {
  const float len = 2.f;
  Buf in = Noise(Samples(len), r);
  Filter(in, BT::Bandpass, [](float t) { return 1100 + 500 * t; }, 1.5f);
  Buf out(in.size(), 0.f);
  for (std::size_t i = 0; i < in.size(); ++i) {
    float t = T(static_cast<int>(i));
    // The breath in: a slow rise that is cut off quickly by 0.75 s.
    out[i] = in[i] * 0.6f * Swell(t, 0.5f, 0.15f, 0.75f);
  }
  Buf ex = Noise(Samples(len), r);
  Filter(ex, BT::Bandpass, 650, 1.2f);
  // The breath out starts its own clock at 0.95 s, after a pause of 0.2 s, and ends at 1.9 s. Here
  // it is sharp in and slow out, the reverse of the breath in.
  for (std::size_t i = 0; i < ex.size(); ++i) ex[i] *= Swell(T(static_cast<int>(i)) - 0.95f, 0.1f, 0.7f, 0.95f);
  Mix(out, ex, 0, 0.8f);
  // Sheets rustling as he sits up.
  for (int i = 0; i < 10; ++i) {
    Buf g = NoiseBand(r, 0.2f, BT::Highpass, 2200, 0.7f, [](float t) { return Perc(t, 0.01f, 0.03f); });
    Mix(out, g, Samples(0.7f + 0.6f * r.Unit()), 0.12f);
  }
  return out;
}

Buf Warp(Rng& r) {
  const float len = 2.f;
  Buf out = Noise(Samples(len), r);
  // A bell curve over time: the band peaks at 2820 Hz at 0.7 s and is down to about 1180 Hz 0.35 s
  // to either side.
  Filter(out, BT::Bandpass, [](float t) { return 220 + 2600 * std::exp(-std::pow((t - 0.7f) / 0.35f, 2.f)); }, 1.6f);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] *= Swell(T(static_cast<int>(i)), 0.35f, 0.7f, 1.8f);
  float phase = 0;
  Buf sub = Render(len, [&](float t) {
    // The low tone falls from 370 Hz towards 50 Hz, so it is already sinking while the noise
    // sweeps up.
    phase += (50 + 320 * std::exp(-t / 0.4f)) / gRate;
    return std::sin(kTwoPi * phase) * Swell(t, 0.05f, 0.8f, 1.8f);
  });
  Mix(out, sub, 0, 0.6f);
  Buf shimmer = Render(len, [](float t) {
    float v = 1 + 0.02f * std::sin(kTwoPi * 7 * t);
    return (std::sin(kTwoPi * 880 * v * t) + std::sin(kTwoPi * 1318 * v * t)) * 0.15f * Perc(t - 0.3f, 0.3f, 0.3f);
  });
  Mix(out, shimmer, 0);
  Reverb(out, 0.8f, 0.4f, 0.45f);
  return out;
}

// ---- Music ----

// Adds a note into a loop buffer (wrapping past the end).
void Note(Buf& loop, float at, const Buf& note, float gain) { Mix(loop, note, Samples(at), gain, true); }

// Pad chords (4 per loop) under a bell melody: the title and the collection.
Buf BellSong(Rng& r, float L, const std::vector<std::vector<float>>& chords,
             const std::vector<std::pair<float, float>>& melody, float bellDecay, float ratio, float peakDb) {
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf pad(n, 0.f);
  // Chords share the loop evenly: a 12 s loop with four chords changes every 3 s.
  const float chordLen = L / static_cast<float>(chords.size());
  for (std::size_t c = 0; c < chords.size(); ++c) {
    for (float note : chords[c]) {
      float f = Midi(note);
      float ph = r.Unit();
      // Each chord is rendered one second longer than its slot and started half a second early, so
      // neighbours cross over. The random phase keeps the notes' saws from all starting at the
      // same point.
      Buf b = Render(chordLen + 1.f, [&](float t) {
        return (Saw(f * t + ph) + Saw(f * 1.005f * t)) * Swell(t, 1.f, 1.2f, chordLen + 1.f);
      });
      // The first chord starts at -0.5 s, which belongs in the last half second of the loop. Mix
      // therefore has to accept a negative start when wrapping.
      Note(pad, chordLen * static_cast<float>(c) - 0.5f, b, 0.12f);
    }
  }
  Buf mix(n, 0.f);
  // The pad is finished on its own first, so the lowpass doesn't dull the bells and -9 sets its
  // level against them. The second pass below adds one reverb over both and sets the final peak.
  Layer(mix, FinishLoop(pad, [](Buf& b) { Filter(b, BT::Lowpass, 850, 0.8f); }, -9));
  for (auto [at, note] : melody) {
    Buf b = Bell(Midi(note), bellDecay * 4, ratio, 1.2f, bellDecay);
    Note(mix, at, b, 0.35f);
  }
  return FinishLoop(mix, [](Buf& b) { Reverb(b, 0.85f, 0.45f, 0.4f); }, peakDb);
}

Buf CollectionMusic(Rng& r) {
  // A music box in C, half-beats at 120 a minute.
  std::vector<std::pair<float, float>> melody;
  const float notes[] = {84, 79, 76, 79, 81, 79, 76, 72, 74, 76, 79, 76, 72, 74, 72, 67,
                         84, 83, 81, 79, 77, 76, 74, 76, 79, 72, 74, 76, 72, 67, 72, 76};
  // 24 notes of 0.5 s fill the 12 s loop exactly, six to each chord. Changing the count or the
  // spacing means changing the loop length too.
  for (int i = 0; i < 24; ++i) melody.push_back({0.5f * static_cast<float>(i), notes[i]});
  return BellSong(r, 12, {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 55, 59, 62}}, melody, 0.45f,
                  5.f, -4);
}

Buf EndingMusic(Rng& r) {
  // The way home: F, C, Dm, Bb at 60 a minute, a slow bell over a soft pad.
  return BellSong(r, 16, {{41, 57, 60, 65}, {48, 55, 60, 64}, {38, 57, 62, 65}, {46, 58, 62, 65}},
                  {{0, 72}, {1.5f, 74}, {2, 72}, {3, 69}, {4, 67}, {5.5f, 69}, {6, 72}, {8, 74}, {9, 72},
                   {10, 69}, {11, 65}, {12, 70}, {13, 69}, {14, 67}, {15, 65}},
                  1.1f, 3.f, -4);
}

Buf NightWaves(Rng& r) {
  // Waves on a beach at night: filtered surf that swells and draws back
  // every four seconds, over a low, steady wash.
  const float L = 16.f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  // The surf and the wash draw separate noise, so the steady layer doesn't simply sound like part
  // of the waves.
  Buf surf = Noise(static_cast<int>(n), r);
  Buf wash = Noise(static_cast<int>(n), r);
  Buf surfOut = FinishLoop(
      surf,
      [L](Buf& b) {
        // The cutoff and the level below both make four whole cycles in L, so they match at the
        // seam. The cutoff peaks a second before the level: in each 4 s wave the surf is brightest
        // at 1 s, loudest at 2 s and dullest, at 200 Hz, at 3 s as it draws back.
        Filter(b, BT::Lowpass, [L](float t) { return 700 + 500 * std::sin(kTwoPi * 4 * t / L); }, 0.8f);
        for (std::size_t i = 0; i < b.size(); ++i) {
          float t = T(static_cast<int>(i));
          float swell = 0.5f - 0.5f * std::cos(kTwoPi * 4 * t / L);
          b[i] *= swell * swell;
        }
      },
      -8);
  Buf washOut = FinishLoop(wash, [](Buf& b) { Filter(b, BT::Lowpass, 240, 0.7f); }, -14);
  Buf mix(n, 0.f);
  Layer(mix, surfOut);
  Layer(mix, washOut);
  // The layers are already loops, so this pass has nothing to filter and only sets the peak of
  // their sum.
  return FinishLoop(mix, nullptr, -6);
}

// The number after the last underscore: "footstep_walk_3" gives 3. A name with no underscore, or
// with a word after it, gives 0.
int Variant(const char* name) {
  const char* u = std::strrchr(name, '_');
  return u ? std::atoi(u + 1) : 0;
}

// ---- The music's phrases ----
// Each phrase is `period` seconds long, then a tail that rings on under the
// next one; the game strings a layer's phrases together in a random order,
// so each starts from silence in a few milliseconds and fades out over its
// tail, and any can follow any.
Buf Phrase(Buf b, float period, float tail, float peakDb) {
  // Resizing pads a short buffer with silence or cuts a long one; the chase passes 13 s and keeps
  // 12.15. Reverb has to be applied before this call, on a buffer that already has room for the
  // tail.
  b.resize(static_cast<std::size_t>(Samples(period + tail)), 0.f);
  DcBlock(b);
  const int head = Samples(0.02f), from = Samples(period), n = static_cast<int>(b.size());
  for (int i = 0; i < n; ++i) {
    // The gain is zero at the first sample and full after 20 ms, which avoids a click at the
    // start.
    float g = i < head ? Smoothstep(static_cast<float>(i) / head) : 1.f;
    // Half a cosine from 1 at the period to nearly 0 at the last sample: with a 4 s tail the gain
    // is one half 2 s in. The max avoids dividing by zero when there is no tail.
    if (i >= from) g *= 0.5f + 0.5f * std::cos(3.14159265f * static_cast<float>(i - from) / std::max(1, n - from));
    b[static_cast<std::size_t>(i)] *= g;
  }
  // Last, because the fades can remove the loudest sample and would leave the peak below its
  // target.
  Normalize(b, peakDb);
  return b;
}

// The facility's drone, one chord a phrase: a low fifth that keeps its root
// and moves its upper voices, with wind through it.
Buf AmbientBed(Rng& r, int v) {
  const float P = 20, tail = 4, len = P + tail;
  static const float kChords[4][3] = {{40, 45.05f, 48}, {38, 45, 50}, {40, 43, 47}, {41, 45, 48}};
  // v counts from 1, which MusicPhrase guarantees, and numbers above 4 start again at the first
  // chord.
  const float* chord = kChords[(v - 1) % 4];
  Buf drone = Render(len, [&](float t) {
    float x = 0;
    // The root sounds in every variation: 55 Hz against about 55.3 Hz, a beat of roughly three
    // seconds. The chord's own notes swell in and out over it.
    for (auto [note, g] : {std::pair{33.f, 0.5f}, {33.1f, 0.4f}}) x += Saw(Midi(note) * t) * g;
    for (int k = 0; k < 3; ++k) x += Saw(Midi(chord[k]) * t + 0.3f * k) * (k ? 0.1f : 0.22f) * Swell(t, 5, 4, len);
    return x;
  });
  // Adding v shifts where the filter cycle starts, so variations open and close at different
  // moments. The wind below is shifted the same way.
  Filter(drone, BT::Lowpass, [&](float t) { return 240 + 150 * std::sin(kTwoPi * t / len + v); }, 1.3f);
  Buf wind = Noise(Samples(len), r);
  Filter(wind, BT::Bandpass, [&](float t) { return 420 + 260 * std::sin(kTwoPi * 1.5f * t / len + v); }, 2.5f);
  Buf mix(drone.size(), 0.f);
  Layer(mix, drone);
  Layer(mix, wind, 0.25f);
  Reverb(mix, 0.9f, 0.5f, 0.4f);
  return Phrase(mix, P, tail, -6);
}

// What happens far off in the music, one at a time, placed by the game:
// a groan in the walls, a low bell, a scrape of metal.
Buf FarGrain(Rng& r, int v) {
  Buf b;
  float len = 5;
  if (v <= 3) {
    const float bend = 0.96f + 0.01f * static_cast<float>(v), base = 90 + 15 * static_cast<float>(v);
    b = Render(len, [&](float t) {
      float k = 1 - (1 - bend) * Smoothstep(t / 4), x = 0;
      // The partials aren't whole multiples of the base, so the groan sounds like a strained
      // structure and not like a note.
      for (auto [f, g] : {std::pair{1.f, 1.f}, {1.57f, 0.6f}, {2.28f, 0.45f}, {3.34f, 0.3f}})
        x += std::sin(kTwoPi * base * f * k * t) * g;
      return x * Swell(t, 1.2f, 3.f, 5.f);
    });
  } else if (v <= 6) {
    // Reached only for v from 4 to 6, which keeps v - 4 inside the three entries.
    static const float kNotes[] = {50, 46, 53};
    len = 6;
    b = Bell(Midi(kNotes[v - 4]), len, 1.f, 0.8f, 2.5f);
  } else {
    len = 2.5f;
    b = NoiseBand(r, len, BT::Bandpass, v == 7 ? 1500.f : 2400.f, 9, [&](float t) { return Swell(t, 0.4f, 1.2f, len); });
  }
  Buf mix = b;
  // Four seconds of silence are added before the reverb so that it has somewhere to ring. They
  // match the tail given to Phrase, which would cut more and pad less.
  mix.resize(static_cast<std::size_t>(Samples(len + 4)), 0.f);
  Reverb(mix, 0.95f, 0.4f, 0.5f);
  return Phrase(mix, len, 4, -8);
}

// A bell of the title's song, on a note every chord of it holds.
Buf TitleBell(Rng&, int v) {
  static const float kNotes[] = {64, 69, 72, 76, 81, 84};
  // The bell and reverb settings are those of the melody in TitlePhrase, so the two blend as one
  // instrument. Change them in both places.
  Buf mix = Bell(Midi(kNotes[(v - 1) % 6]), 3.6f, 3.5f, 1.2f, 0.9f);
  mix.resize(static_cast<std::size_t>(Samples(5.5f)), 0.f);
  Reverb(mix, 0.85f, 0.45f, 0.4f);
  return Phrase(mix, 3.6f, 1.9f, -6);
}

// Hits over the chase's ostinato, on its beat: a low cluster, a metal
// strike, a boom, a rasp.
Buf ChaseHit(Rng& r, int v) {
  const float len = 1.2f;
  Buf mix(static_cast<std::size_t>(Samples(len + 0.8f)), 0.f);
  if (v == 1) {
    // The same three notes, decay and lowpass as the stabs in ChasePhrase, so this hit sounds like
    // one of them.
    for (float n : {40.f, 41.f, 46.f}) {
      const float f = Midi(n);
      Mix(mix, Render(1.f, [&](float t) { return Saw(f * t) * Perc(t, 0.005f, 0.25f); }), 0, 0.3f);
    }
    Filter(mix, BT::Lowpass, 1500, 1);
  } else if (v == 2) {
    Buf burst = NoiseBand(r, len, BT::Highpass, 900, 0.7f, [](float t) { return Perc(t, 0.0005f, 0.01f); });
    Mix(mix, Resonate(burst, {{730, 1.f}, {1610, 0.7f}, {2890, 0.5f}}, 40), 0, 3.f);
  } else if (v == 3) {
    Mix(mix, Thump(90, 38, len, 0.35f, 0.05f), 0, 1.f);
  } else {
    Mix(mix, NoiseBand(r, 0.6f, BT::Bandpass, 3200, 3, [](float t) { return Swell(t, 0.15f, 0.3f, 0.6f); }), 0, 0.8f);
  }
  Reverb(mix, 0.6f, 0.5f, 0.25f);
  return Phrase(mix, len, 0.8f, -4);
}

// The creature close and unseen: a slow throb under a high, thin cluster
// that beats against itself. Its level follows how near the creature is.
Buf NearTension(Rng& r, int v) {
  const float P = 14, tail = 3, len = P + tail;
  const float top = 76.f + static_cast<float>(v % 3);
  Buf throb = Render(len, [&](float t) {
    // The throb runs at 1 Hz for v = 1 and 0.1 Hz faster for each further variation. Squaring the
    // pulse below narrows it and lengthens the quiet between beats.
    const float pulse = 0.5f + 0.5f * std::sin(kTwoPi * (0.9f + 0.1f * v) * t);
    return std::sin(kTwoPi * Midi(28) * t) * pulse * pulse;
  });
  Buf cluster = Render(len, [&](float t) {
    // Two saws about a semitone apart: for v = 1 they are near 698 and 741 Hz, so they beat some
    // 43 times a second, heard as roughness.
    return (Saw(Midi(top) * t) + Saw(Midi(top + 1) * 1.002f * t + 0.4f)) * Swell(t, 3, 3, len) * 0.15f;
  });
  Filter(cluster, BT::Bandpass, 2200, 0.8f);
  Buf air = NoiseBand(r, len, BT::Highpass, 5000, 0.7f, [&](float t) { return 0.04f * Swell(t, 4, 4, len); });
  Layer(throb, cluster);
  Layer(throb, air);
  Reverb(throb, 0.8f, 0.5f, 0.3f);
  return Phrase(throb, P, tail, -5);
}

// The chase: six bars at 120 a minute of the low ostinato, each phrase with
// its own turn of the pattern, stabs and string line.
Buf ChasePhrase(Rng& r, int v) {
  const float P = 12, tail = 0.15f;
  // The extra second catches notes, stabs and reverb that run past bar six. Phrase then cuts it
  // down to the 0.15 s tail.
  Buf mix(static_cast<std::size_t>(Samples(P + 1)), 0.f);
  static const int kPatterns[4][16] = {{40, 40, 41, 40, 40, 40, 43, 41, 40, 40, 41, 40, 46, 45, 43, 41},
                                       {40, 40, 41, 40, 43, 40, 41, 40, 40, 40, 46, 45, 43, 41, 40, 41},
                                       {40, 41, 40, 40, 41, 43, 41, 40, 40, 41, 40, 40, 45, 46, 45, 43},
                                       {40, 40, 40, 41, 40, 40, 43, 44, 40, 40, 41, 40, 47, 46, 45, 43}};
  const int* pattern = kPatterns[(v - 1) % 4];
  Buf bass(mix.size(), 0.f);
  for (int i = 0; i < 96; ++i) {
    const int bar = i / 16;
    // Sixteen notes of 0.125 s make a 2 s bar, so the pattern plays once a bar. In odd variations
    // the last two bars go up a semitone.
    const float f = Midi(static_cast<float>(pattern[i % 16] + (bar >= 4 && v % 2 ? 1 : 0)));
    const float acc = i % 4 == 0 ? 1.f : 0.7f;
    Buf note = Render(0.2f, [&](float t) {
      // The sine is an octave below the saw, at about 41 Hz for note 40, and gives the bass weight
      // that the saw lacks.
      return (Saw(f * t) * 0.6f + std::sin(kTwoPi * f * 0.5f * t) * 0.6f) * Perc(t, 0.003f, 0.07f);
    });
    Mix(bass, note, Samples(0.125f * static_cast<float>(i)), acc * 0.5f);
  }
  Filter(bass, BT::Lowpass, 700, 1.4f);
  Layer(mix, bass);
  for (int bar = 0; bar < 6; ++bar) {
    // A double beat at the start of each bar, its second half 0.28 s later and softer, like a
    // heart.
    Buf lub = Thump(110, 48, 0.5f, 0.12f, 0.02f);
    Mix(mix, lub, Samples(2.f * static_cast<float>(bar)), 0.9f);
    Mix(mix, lub, Samples(2.f * static_cast<float>(bar) + 0.28f), 0.6f);
  }
  Buf strings(mix.size(), 0.f);
  // The multiplication by 5 scatters the line's height between 73 and 79: variations 1 to 4 get
  // 78, 76, 74 and 79.
  const float line = 76.f + static_cast<float>((v * 5) % 7) - 3;
  for (float n : {line, line + 1}) {
    const float f = Midi(n);
    for (std::size_t i = 0; i < strings.size(); ++i) {
      const float t = T(static_cast<int>(i));
      // The tremolo runs at 8 Hz, one pulse for each 0.125 s bass note, so the strings shake in
      // time with the ostinato.
      const float trem = 0.5f + 0.5f * std::sin(kTwoPi * 8 * t);
      strings[i] += (Saw(f * t) + Saw(f * 1.003f * t + 0.5f)) * trem * Swell(t, 3, 1.5f, P) * 0.12f;
    }
  }
  Filter(strings, BT::Bandpass, 1800, 0.7f);
  Layer(mix, strings);
  for (int k = 0; k < 3; ++k) {
    // Leaves out one stab depending on the variation: the third for v = 1, the second for v = 2,
    // the first for v = 3 and none for v = 4.
    if ((k + v) % 4 == 3) continue;
    Buf stab(static_cast<std::size_t>(Samples(1.f)), 0.f);
    for (float n : {40.f, 41.f, 46.f}) {
      const float f = Midi(n);
      Mix(stab, Render(1.f, [&](float t) { return Saw(f * t) * Perc(t, 0.005f, 0.25f); }), 0, 0.3f);
    }
    Filter(stab, BT::Lowpass, 1500, 1);
    // Stabs fall at 3.5, 7.5 and 11.5 s, each half a second ahead of a new bar or the next phrase.
    // The last one is faded out by the tail.
    Mix(mix, stab, Samples(4.f * static_cast<float>(k) + 3.5f), 0.7f);
  }
  for (int i = 0; i < 48; ++i) {
    // The ticks sit halfway between the eighth notes, on alternate bass notes, and every second
    // one is louder.
    Buf tick = NoiseBand(r, 0.06f, BT::Highpass, 7000, 0.7f, [](float t) { return Perc(t, 0.0005f, 0.01f); });
    Mix(mix, tick, Samples(0.25f * static_cast<float>(i) + 0.125f), i % 2 ? 0.25f : 0.15f);
  }
  Reverb(mix, 0.5f, 0.5f, 0.18f);
  return Phrase(mix, P, tail, -3);
}

// After a chase the creature has lost: a held low chord and a few bells,
// the pulse gone.
Buf CalmPhrase(Rng& r, int v) {
  const float P = 18, tail = 4, len = P + tail;
  Buf pad = Render(len, [&](float t) {
    float x = 0;
    // Odd variations have note 60 on top, an A minor chord; even ones have 59, which leaves it
    // open. The phase offset per note keeps the saws from starting together.
    for (float n : {45.f, 52.f, 57.f, v % 2 ? 60.f : 59.f}) x += Saw(Midi(n) * t + 0.1f * n) * 0.1f;
    return x * Swell(t, 4, 5, len);
  });
  Filter(pad, BT::Lowpass, 700, 0.8f);
  for (int k = 0; k < 3; ++k) {
    static const float kNotes[] = {69, 72, 76, 74, 71};
    // Scaling by 4.99 rather than 5 keeps the index at 4 or below even for a draw of exactly 1.
    Buf bell = Bell(Midi(kNotes[static_cast<std::size_t>(r.Unit() * 4.99f)]), 4, 3.5f, 1.f, 1.2f);
    // The bells start in the seconds after 2, 7 and 12 s and last 4 s, so the last has ended by 17
    // s, before the phrase starts to fade.
    Mix(pad, bell, Samples(2 + 5 * static_cast<float>(k) + r.Unit()), 0.25f);
  }
  Reverb(pad, 0.9f, 0.45f, 0.45f);
  return Phrase(pad, P, tail, -6);
}

// The title: the slow A minor song, four bars a phrase, with its melody
// turned a different way in each.
Buf TitlePhrase(Rng& r, int v) {
  const float P = 16, tail = 3;
  // A few notes of the song a phrase; the game's bells (TitleBell) sing the rest.
  static const std::vector<std::vector<std::pair<float, float>>> kMelodies = {
      {{0, 76}, {2, 69}, {4, 72}, {8, 67}, {12, 71}},
      {{0, 69}, {3, 71}, {6, 65}, {8, 72}, {13, 71}},
      {{1, 76}, {4, 77}, {9, 76}, {12, 80}, {14, 71}},
  };
  const auto& melody = kMelodies[static_cast<std::size_t>(v - 1) % kMelodies.size()];
  static const float kChords[4][4] = {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {40, 56, 59, 64}};
  Buf mix(static_cast<std::size_t>(Samples(P + tail)), 0.f);
  Buf pad(mix.size(), 0.f);
  for (int c = 0; c < 4; ++c)
    for (float note : kChords[c]) {
      const float f = Midi(note), ph = r.Unit();
      Buf b = Render(5.f, [&](float t) { return (Saw(f * t + ph) + Saw(f * 1.005f * t)) * Swell(t, 1.f, 1.2f, 5.f); });
      // A phrase isn't a loop, so the first chord, due at -0.5 s, is moved to 0 rather than
      // wrapped. The others start half a second early, and the last rings on into the tail.
      Mix(pad, b, std::max(0, Samples(4.f * static_cast<float>(c) - 0.5f)), 0.12f);
    }
  Filter(pad, BT::Lowpass, 850, 0.8f);
  // The pad is filtered and lowered before the bells are added, so they keep their brightness. The
  // reverb then covers both.
  Layer(mix, pad, 0.5f);
  for (auto [at, note] : melody) Mix(mix, Bell(Midi(note), 3.6f, 3.5f, 1.2f, 0.9f), Samples(at), 0.35f);
  Reverb(mix, 0.85f, 0.45f, 0.4f);
  return Phrase(mix, P, tail, -3);
}

// Chooses a phrase by the name's prefix and its variation by the trailing number, with 0 raised to
// 1 because the recipes index their tables by v - 1. An empty result tells Synthesize to look
// elsewhere.
std::optional<Buf> MusicPhrase(const std::string& name, Rng& r) {
  const int v = std::max(1, Variant(name.c_str()));
  auto is = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (is("music_ambient_bed_")) return AmbientBed(r, v);
  if (is("music_far_")) return FarGrain(r, v);
  // The longer prefixes have to be tested first: "music_title_bell_2" also begins with
  // "music_title_", and "music_chase_hit_2" with "music_chase_".
  if (is("music_title_bell_")) return TitleBell(r, v);
  if (is("music_chase_hit_")) return ChaseHit(r, v);
  if (is("music_near_")) return NearTension(r, v);
  if (is("music_chase_")) return ChasePhrase(r, v);
  if (is("music_calm_")) return CalmPhrase(r, v);
  if (is("music_title_")) return TitlePhrase(r, v);
  return std::nullopt;
}

// Folds each byte of the name into the hash, so a clip's random choices depend on its name alone.
// It renders the same on each run, and renaming it changes how it sounds.
std::uint64_t Seed(const char* name) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  return h;
}

struct Recipe {
  // A plain function pointer, so a lambda in the table can't capture anything. Sounds that need a
  // variation number or a step counter are handled by name in Synthesize instead.
  Buf (*make)(Rng&);
  float peakDb;  // one-shots; loops set their own
};


}  // namespace

Result<Buf> Synthesize(const SoundSpec& desc) {
  // One generator serves the whole clip in sequence. Adding, removing or moving a draw in a recipe
  // changes everything random that comes after it in that clip.
  Rng rng(Seed(desc.name));
  // Has to precede all rendering and last until the return, because buffer lengths and phase steps
  // in the recipes depend on the current rate.
  const RenderRate rate(desc.rate);
  const std::string name = desc.name;
  if (auto phrase = MusicPhrase(name, rng)) return std::move(*phrase);
  if (auto facilitySound = facility::Synthesize(name, rng)) return std::move(*facilitySound);
  static const std::map<std::string, Recipe> kRecipes = {
      {"creature_step", {[](Rng& r) { return CreatureStep(r); }, -2}},
      {"creature_growl", {Growl, -2}},
      {"creature_roar", {Roar, -1.5f}},
      {"warp", {Warp, -3}},
      {"tv_voice", {TvVoice, -3}},
      {"tv_scare", {TvScare, -3}},
      {"tv_vanish", {TvVanish, -5}},
      {"door_open", {DoorOpen, -4}},
      {"door_close", {DoorClose, -3}},
      {"shower_curtain", {ShowerCurtain, -5}},
      {"slide_door", {SlideDoor, -4}},
      {"stone_throw", {StoneThrow, -8}},
      {"stone_impact", {StoneImpact, -3}},
      {"ring_break", {RingBreak, -2}},
      {"item_pickup", {ItemPickup, -5}},
      {"ring_fit", {RingFit, -4}},
      {"key_get", {KeyGet, -4}},
      {"unlock", {Unlock, -4}},
      {"radar_scan", {RadarScan, -6}},
      {"candy_eat", {CandyEat, -6}},
      {"battery_insert", {BatteryInsert, -6}},
      {"ui_click", {UiClick, -8}},
      {"game_over", {GameOver, -1.5f}},
      {"achievement", {Achievement, -5}},
      {"wake_up", {WakeUp, -6}},
  };
  Buf b;
  if (name == "collection_music") return CollectionMusic(rng);
  if (name == "ending_music") return EndingMusic(rng);
  if (name == "night_waves") return NightWaves(rng);
  if (name == "footstep_walk_loop") {
    // Alternates slightly duller and brighter steps, like left and right feet. Four steps make two
    // full pairs, so the alternation carries on across the loop's seam.
    int k = 0;
    Buf dry = StepLoop(rng, 2.f, 4, [&](Rng& r) { return PlayerStep(r, 1.f, k++ % 2 ? 1.05f : 0.95f); });
    return FinishLoop(dry, nullptr, -4);
  }
  if (name == "footstep_run_loop") {
    Buf dry = StepLoop(rng, 1.2f, 4, [](Rng& r) { return PlayerStep(r, 0.8f, 1.35f); });
    return FinishLoop(dry, nullptr, -3);
  }
  // The player's steps on each kind of floor: tiles ring in a hard room,
  // wood thuds low, carpet muffles, concrete echoes down a corridor.
  if (name.rfind("footstep_walk_loop_", 0) == 0 || name.rfind("footstep_run_loop_", 0) == 0) {
    const bool run = name.rfind("footstep_run_", 0) == 0;
    const std::string floor = name.substr(name.rfind('_') + 1);
    struct Floor {
      const char* name;
      float weight, bright, lowpass, room, wet;
    };
    static const Floor kFloors[] = {{"tile", 0.85f, 1.4f, 7000, 0.45f, 0.28f},
                                    {"wood", 1.3f, 0.65f, 2600, 0.35f, 0.12f},
                                    {"carpet", 0.7f, 0.45f, 1100, 0.2f, 0.05f},
                                    {"concrete", 1.f, 1.1f, 4500, 0.75f, 0.3f}};
    for (const Floor& f : kFloors) {
      if (floor != f.name) continue;
      // Running shortens the step and brightens it on any floor: on wood the weight goes from 1.3
      // to 1.04 and bright from 0.65 to about 0.85.
      const float weight = f.weight * (run ? 0.8f : 1.f), bright = f.bright * (run ? 1.3f : 1.f);
      int k = 0;
      Buf dry = StepLoop(rng, run ? 1.2f : 2.f, 4,
                         [&](Rng& r) { return PlayerStep(r, weight, bright * (k++ % 2 ? 1.05f : 0.95f)); });
      // The floor's lowpass and room reverb run inside FinishLoop, so that the echo of the last
      // step can carry into the first.
      return FinishLoop(
          dry,
          [f](Buf& x) {
            Filter(x, BT::Lowpass, f.lowpass, 0.7f);
            Reverb(x, f.room, 0.5f, f.wet);
          },
          run ? -3.f : -4.f);
    }
    // An unknown floor is an error here; otherwise a misspelt name would fall through and be
    // rendered as a plain footstep.
    return Error{"no floor '" + floor + "' for sound '" + name + "'"};
  }
  if (name == "creature_walk_loop") {
    Buf dry = StepLoop(rng, 3.2f, 4, [](Rng& r) { return CreatureStep(r); });
    // One breath across the four walking steps. The run below has two in half the time, so it
    // breathes four times as fast.
    Layer(dry, Breath(rng, 3.2f, 1, 0.35f));
    return FinishLoop(dry, [](Buf& x) { Reverb(x, 0.5f, 0.5f, 0.2f); }, -3);
  }
  if (name == "creature_run_loop") {
    Buf dry = StepLoop(rng, 1.6f, 4, [](Rng& r) { return CreatureStep(r); });
    Layer(dry, Breath(rng, 1.6f, 2, 0.6f));
    return FinishLoop(dry, [](Buf& x) { Reverb(x, 0.5f, 0.5f, 0.2f); }, -2);
  }
  if (name.rfind("footstep_walk_", 0) == 0) {
    // The variation number sets the brightness: "footstep_walk_3" gets 1.05. The seed differs as
    // well, since it is taken from the full name.
    b = PlayerStep(rng, 1.f, 0.9f + 0.05f * static_cast<float>(Variant(desc.name)));
    FinishOneShot(b, -4, 0.001f, 0.05f);
    return b;
  }
  if (name.rfind("footstep_run_", 0) == 0) {
    b = PlayerStep(rng, 0.8f, 1.25f + 0.05f * static_cast<float>(Variant(desc.name)));
    FinishOneShot(b, -3, 0.001f, 0.05f);
    return b;
  }
  if (name == "type_narrator") b = Blip(740, 0.012f, 0.35f, false);
  if (name == "type_voice_1") b = Blip(430, 0.018f, 0.2f, true);
  if (name == "type_voice_2") b = Blip(1150, 0.01f, 0.25f, false);
  // b stays empty unless one of the three names above matched, so this also tests whether the
  // sound is a typing blip.
  if (!b.empty()) {
    FinishOneShot(b, -9, 0.001f, 0.01f);
    return b;
  }
  std::string key = name;
  // Numbered creature steps share one recipe and one peak level. They still differ, because the
  // generator was seeded with the full name before it was shortened here.
  if (key.rfind("creature_step_", 0) == 0) key = "creature_step";
  auto it = kRecipes.find(key);
  if (it == kRecipes.end()) return Error{"no recipe for sound '" + name + "'"};
  b = it->second.make(rng);
  FinishOneShot(b, it->second.peakDb, 0.002f, 0.04f);
  return b;
}

// rate is only recorded in the result and nothing is resampled, so it has to be the rate b was
// rendered at.
PcmData ToPcm(const Buf& b, int rate) {
  PcmData pcm;
  pcm.sampleRate = rate;
  pcm.channels = 1;
  pcm.samples.reserve(b.size());
  // Clamping before scaling keeps the rounded value between -32767 and 32767. A sample beyond full
  // scale is flattened instead of overflowing the 16-bit range.
  for (float x : b) pcm.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767)));
  return pcm;
}

}  // namespace ky::soundgen
