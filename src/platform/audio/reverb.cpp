#include "platform/audio/reverb.h"

namespace ky {

namespace {

// Tuned by ear against the footsteps, a door and the creature's walk in each
// room. The tiles keep their highs (hfRatio near 1) and answer at once; the
// hall rings longest and darkest; carpet swallows nearly everything; the
// storage's shelves break its echoes up (low diffusion) without shortening them.
constexpr ReverbParams kDry{1, 1, 0, 1, 0.1f, 1, 0, 0, 0, 0, 1};
constexpr ReverbParams kTiled{0.6f, 1, 0.32f, 0.7f, 1.3f, 0.9f, 0.9f, 0.004f, 2.0f, 0.010f, 0.994f};
constexpr ReverbParams kBare{1, 0.8f, 0.32f, 0.5f, 2.6f, 0.6f, 0.4f, 0.020f, 1.5f, 0.030f, 0.994f};
constexpr ReverbParams kCarpet{1, 1, 0.32f, 0.25f, 0.45f, 0.4f, 0.25f, 0.002f, 0.9f, 0.005f, 0.994f};
constexpr ReverbParams kCluttered{0.8f, 0.4f, 0.32f, 0.4f, 1.4f, 0.6f, 0.5f, 0.012f, 0.8f, 0.020f, 0.994f};

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

const ReverbParams* FindReverb(std::string_view name) {
  if (name == "dry") return &kDry;
  if (name == "tiled") return &kTiled;
  if (name == "bare") return &kBare;
  if (name == "carpet") return &kCarpet;
  if (name == "cluttered") return &kCluttered;
  return nullptr;
}

ReverbParams MixReverb(const ReverbParams& a, const ReverbParams& b, float t) {
  return ReverbParams{Lerp(a.density, b.density, t),
                      Lerp(a.diffusion, b.diffusion, t),
                      Lerp(a.gain, b.gain, t),
                      Lerp(a.gainHF, b.gainHF, t),
                      Lerp(a.decayTime, b.decayTime, t),
                      Lerp(a.decayHFRatio, b.decayHFRatio, t),
                      Lerp(a.reflectionsGain, b.reflectionsGain, t),
                      Lerp(a.reflectionsDelay, b.reflectionsDelay, t),
                      Lerp(a.lateReverbGain, b.lateReverbGain, t),
                      Lerp(a.lateReverbDelay, b.lateReverbDelay, t),
                      Lerp(a.airAbsorptionGainHF, b.airAbsorptionGainHF, t)};
}

}  // namespace ky
