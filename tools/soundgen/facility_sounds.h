// The facility's own sounds: the quiet bed of each kind of room, the
// distant noises that come from rooms the player is not in, the creature's
// close breathing and the player's heartbeat. Kept apart from the other
// recipes so that they can be tuned together: the beds sit far under the
// music, and the distant noises are dull and wet with reverb, as a sound
// heard through walls is.
#pragma once
#include <cmath>
#include <optional>
#include <string_view>

#include "soundgen/dsp.h"

namespace ky::soundgen::facility {

using BT = Biquad::Type;

inline float At(std::size_t i) { return static_cast<float>(i) / gRate; }
inline float WholeCycles(float f, float period) { return std::max(1.f, std::round(f * period)) / period; }

// A dropping sine thump with a percussive envelope (heart, far impacts).
inline Buf Thud(float f0, float f1, float seconds, float decay, float drop) {
  Buf b(static_cast<std::size_t>(Samples(seconds)));
  float phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = At(i);
    phase += (f1 + (f0 - f1) * std::exp(-t / drop)) / gRate;
    b[i] = std::sin(kTwoPi * phase) * Perc(t, 0.002f, decay);
  }
  return b;
}

// Wind at the hall's windows: a low rush that gusts three times a loop and a
// thin whistle where the glass does not close.
inline Buf HallWind(Rng& r) {
  const float L = 12.f;
  Buf rush = FinishLoop(
      Noise(Samples(L), r),
      [L](Buf& b) {
        Filter(b, BT::Lowpass, [L](float t) { return 420 + 240 * std::sin(kTwoPi * 2 * t / L); }, 0.8f);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 0.55f + 0.45f * std::sin(kTwoPi * 3 * At(i) / L + 0.5f);
      },
      -8);
  Buf whistle = FinishLoop(
      Noise(Samples(L), r),
      [L](Buf& b) {
        Filter(b, BT::Bandpass, [L](float t) { return 980 + 260 * std::sin(kTwoPi * 2 * t / L + 1.3f); }, 14);
        for (std::size_t i = 0; i < b.size(); ++i) {
          const float g = 0.5f + 0.5f * std::sin(kTwoPi * 3 * At(i) / L + 0.5f);
          b[i] *= g * g * g;
        }
      },
      -16);
  Layer(rush, whistle);
  return FinishLoop(rush, nullptr, -6);
}

// A refrigerator that died long ago and still hums: mains hum with its
// harmonics beating slowly, and a loose panel that buzzes now and then.
inline Buf KitchenHum(Rng& r) {
  const float L = 8.f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf hum(n, 0.f);
  const float base = WholeCycles(50, L);
  for (auto [k, g] : {std::pair{1.f, 0.7f}, {2.f, 1.f}, {3.f, 0.35f}, {4.f, 0.25f}, {6.f, 0.1f}}) {
    const float f = base * k;
    const float beat = WholeCycles(0.25f * k, L);
    for (std::size_t i = 0; i < n; ++i)
      hum[i] += g * std::sin(kTwoPi * f * At(i)) * (0.8f + 0.2f * std::sin(kTwoPi * beat * At(i)));
  }
  // The panel: a rattle at twice the mains, swelling once a loop.
  const float rattleF = WholeCycles(100, L);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = At(i);
    const float swell = std::pow(0.5f - 0.5f * std::cos(kTwoPi * t / L), 6.f);
    const float saw = 2 * (rattleF * t - std::floor(rattleF * t)) - 1;
    hum[i] += 0.35f * swell * Drive(saw * 3, 2);
  }
  Buf air = Noise(static_cast<int>(n), r);
  Buf airOut = FinishLoop(air, [](Buf& b) { Filter(b, BT::Lowpass, 180, 0.7f); }, -20);
  Buf humOut = FinishLoop(hum, [](Buf& b) { Filter(b, BT::Lowpass, 900, 0.7f); }, -6);
  Layer(humOut, airOut);
  return FinishLoop(humOut, [](Buf& b) { Reverb(b, 0.45f, 0.6f, 0.15f); }, -6);
}

// Drips in the shower rooms: uneven drops from two taps into standing water
// in a tiled room, over the faint hiss of a pipe.
inline Buf ShowerDrips(Rng& r) {
  const float L = 9.f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf dry(n, 0.f);
  for (int tap = 0; tap < 2; ++tap) {
    float t = r.Range(0.1f, 0.8f);
    const float gap = tap == 0 ? 1.25f : 2.1f;
    while (t < L - 0.05f) {
      const float f0 = r.Range(700, 1100) * (tap ? 1.3f : 1.f);
      Buf drop(static_cast<std::size_t>(Samples(0.12f)));
      float phase = 0;
      for (std::size_t i = 0; i < drop.size(); ++i) {
        const float u = At(i);
        phase += f0 * (1 + 1.2f * std::min(u / 0.03f, 1.f)) / gRate;  // the bubble's rising plip
        drop[i] = std::sin(kTwoPi * phase) * Perc(u, 0.0015f, 0.025f);
      }
      Mix(dry, drop, Samples(t), r.Range(0.5f, 1.f), true);
      t += gap * r.Range(0.7f, 1.35f);
    }
  }
  Buf drips = FinishLoop(dry, [](Buf& b) { Reverb(b, 0.8f, 0.3f, 0.45f); }, -6);
  Buf hiss = FinishLoop(Noise(static_cast<int>(n), r), [](Buf& b) { Filter(b, BT::Bandpass, 2600, 0.8f); }, -26);
  Layer(drips, hiss);
  return FinishLoop(drips, nullptr, -6);
}

// The dormitories and the lounge: still air and a clock somewhere that
// still ticks, a little unevenly.
inline Buf DormStill(Rng& r) {
  const float L = 8.f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf ticks(n, 0.f);
  for (int k = 0; k < 8; ++k) {
    Buf tick = Noise(Samples(0.05f), r);
    Filter(tick, BT::Bandpass, k % 2 ? 2400.f : 2000.f, 6);
    for (std::size_t i = 0; i < tick.size(); ++i) tick[i] *= Perc(At(i), 0.0005f, 0.006f);
    Mix(ticks, tick, Samples(0.3f + static_cast<float>(k) + r.Range(-0.015f, 0.015f)), k % 2 ? 0.7f : 1.f, true);
  }
  Buf tickOut = FinishLoop(ticks, [](Buf& b) { Reverb(b, 0.5f, 0.5f, 0.3f); }, -10);
  Buf room = FinishLoop(Noise(static_cast<int>(n), r), [](Buf& b) { Filter(b, BT::Lowpass, 140, 0.7f); }, -10);
  Layer(room, tickOut);
  return FinishLoop(room, nullptr, -7);
}

// The storage hall: a deep rumble of the building and, once a loop, the
// long groan of a shelf taking weight.
inline Buf StorageGroan(Rng& r) {
  const float L = 12.f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf rumble = FinishLoop(
      Noise(static_cast<int>(n), r),
      [L](Buf& b) {
        Filter(b, BT::Lowpass, 110, 0.9f);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 0.7f + 0.3f * std::sin(kTwoPi * 2 * At(i) / L);
      },
      -8);
  Buf groan(n, 0.f);
  const float len = 4.5f;
  Buf g(static_cast<std::size_t>(Samples(len)));
  for (std::size_t i = 0; i < g.size(); ++i) {
    const float t = At(i);
    const float bend = 1 - 0.03f * Smoothstep(t / len);
    float s = 0;
    for (auto [f, a] : {std::pair{92.f, 1.f}, {147.f, 0.6f}, {233.f, 0.4f}, {341.f, 0.25f}})
      s += a * std::sin(kTwoPi * f * bend * t);
    g[i] = s * Swell(t, 1.4f, 2.2f, len);
  }
  Mix(groan, g, Samples(5.f), 1.f, true);
  Buf groanOut = FinishLoop(groan, [](Buf& b) { Reverb(b, 0.85f, 0.5f, 0.4f); }, -12);
  Layer(rumble, groanOut);
  return FinishLoop(rumble, nullptr, -6);
}

// Heard through walls: the highs gone and a long, dull room around it.
inline void FarAway(Buf& b) {
  Filter(b, BT::Lowpass, 900, 0.7f);
  Reverb(b, 0.85f, 0.6f, 0.5f);
}

// A door slammed somewhere else in the building.
inline Buf DistantDoor(Rng& r) {
  Buf out(static_cast<std::size_t>(Samples(2.6f)), 0.f);
  Buf slam = Thud(95, 48, 0.8f, 0.12f, 0.03f);
  Buf body = Noise(Samples(0.8f), r);
  Filter(body, BT::Lowpass, 500, 0.8f);
  for (std::size_t i = 0; i < body.size(); ++i) body[i] *= Perc(At(i), 0.002f, 0.07f);
  Mix(out, slam, Samples(0.05f), 1.f);
  Mix(out, body, Samples(0.05f), 0.8f);
  Buf rattle = Thud(160, 120, 0.3f, 0.03f, 0.02f);
  Mix(out, rattle, Samples(0.16f), 0.3f);
  FarAway(out);
  return out;
}

// Something heavy falling over, and again.
inline Buf DistantThump(Rng& r) {
  Buf out(static_cast<std::size_t>(Samples(2.8f)), 0.f);
  for (auto [at, g] : {std::pair{0.05f, 1.f}, {0.42f, 0.6f}, {0.61f, 0.25f}}) {
    Buf t = Thud(70 * r.Range(0.9f, 1.1f), 38, 0.9f, 0.16f, 0.05f);
    Mix(out, t, Samples(at), g);
  }
  FarAway(out);
  return out;
}

// Something dragged across a floor: a stick-slip scrape in three pulls.
inline Buf DistantDrag(Rng& r) {
  const float len = 3.f;
  Buf out = Noise(Samples(len), r);
  Filter(out, BT::Bandpass, [](float t) { return 380 + 120 * std::sin(kTwoPi * 0.9f * t); }, 1.4f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = At(i);
    const float pulls = std::max(0.f, std::sin(kPi * t / 0.75f));
    const float chatter = 0.6f + 0.4f * std::sin(kTwoPi * 23 * t + 3 * std::sin(kTwoPi * 2.3f * t));
    out[i] *= pulls * chatter * Swell(t, 0.1f, 0.3f, 2.3f);
  }
  FarAway(out);
  return out;
}

// The creature's breathing close by: a wet rasp in, a long rattling breath
// out, twice a loop (the length of its walking loop).
inline Buf CreatureBreathClose(Rng& r) {
  const float L = 3.2f;
  const std::size_t n = static_cast<std::size_t>(Samples(L));
  Buf in = Noise(static_cast<int>(n), r);
  Buf out = Noise(static_cast<int>(n), r);
  const float rattleF = WholeCycles(38, L);
  auto shape = [L](float t, float from, float len) {
    float u = std::fmod(t, L / 2) - from;
    if (u < 0 || u > len) return 0.f;
    const float s = std::sin(kPi * u / len);
    return s * s;
  };
  Buf inOut = FinishLoop(
      in,
      [&](Buf& b) {
        Filter(b, BT::Bandpass, 1500, 2.2f);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] *= shape(At(i), 0.05f, 0.55f);
      },
      -8);
  Buf exOut = FinishLoop(
      out,
      [&](Buf& b) {
        Filter(b, BT::Bandpass, 520, 1.6f);
        for (std::size_t i = 0; i < b.size(); ++i) {
          const float t = At(i);
          const float rattle = 0.55f + 0.45f * std::sin(kTwoPi * rattleF * t);
          b[i] *= shape(t, 0.7f, 0.85f) * rattle;
        }
      },
      -4);
  Layer(exOut, inOut, 0.7f);
  return FinishLoop(exOut, [](Buf& b) { Reverb(b, 0.3f, 0.5f, 0.12f); }, -4);
}

// One heartbeat, lub-dub, felt more than heard.
inline Buf Heartbeat(Rng& r) {
  Buf out(static_cast<std::size_t>(Samples(0.7f)), 0.f);
  Buf lub = Thud(62, 40, 0.35f, 0.06f, 0.02f);
  Buf dub = Thud(74, 46, 0.3f, 0.045f, 0.02f);
  Mix(out, lub, Samples(0.01f), 1.f);
  Mix(out, dub, Samples(0.01f + r.Range(0.26f, 0.3f)), 0.7f);
  Filter(out, BT::Lowpass, 320, 0.7f);
  return out;
}

// The facility's recipe for `name`, or nothing when it is not one of them.
inline std::optional<Buf> Synthesize(std::string_view name, Rng& r) {
  struct Loop {
    const char* name;
    Buf (*make)(Rng&);
  };
  for (const Loop& l : {Loop{"bed_hall_wind", HallWind}, Loop{"bed_kitchen_hum", KitchenHum},
                        Loop{"bed_shower_drips", ShowerDrips}, Loop{"bed_dorm_still", DormStill},
                        Loop{"bed_storage_groan", StorageGroan}, Loop{"creature_breath_close", CreatureBreathClose}})
    if (name == l.name) return l.make(r);
  struct OneShot {
    const char* name;
    Buf (*make)(Rng&);
    float peakDb;
  };
  for (const OneShot& o : {OneShot{"distant_door", DistantDoor, -3}, OneShot{"distant_thump", DistantThump, -3},
                           OneShot{"distant_drag", DistantDrag, -4}, OneShot{"heartbeat", Heartbeat, -2}})
    if (name == o.name) {
      Buf b = o.make(r);
      FinishOneShot(b, o.peakDb, 0.002f, 0.06f);
      return b;
    }
  return std::nullopt;
}

}  // namespace ky::soundgen::facility
