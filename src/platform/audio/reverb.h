// The rooms' reverbs: a few named kinds of room, each a set of reverb
// parameters (those of OpenAL's EFX reverb, which the desktop backend hands
// on as they are). The game picks a kind by the player's room; the device
// glides from one to the next so that stepping through a door is not a jump.
//
//   "dry"        no reverb at all (the title, a backend without effects)
//   "tiled"      hard tiles close by: short, bright, dense early echoes
//   "bare"       a large bare hall or concrete corridor: long and grey
//   "carpet"     carpet, beds and curtains: short and dull
//   "cluttered"  shelves and boxes: a medium room whose echoes are broken up
#pragma once
#include <string_view>

namespace ky {

struct ReverbParams {
  float density = 1;          // 0-1
  float diffusion = 1;        // 0-1
  float gain = 0;             // the reverb's overall level, 0 (dry) to 1
  float gainHF = 0.9f;        // 0-1
  float decayTime = 1;        // seconds, 0.1-20
  float decayHFRatio = 0.8f;  // 0.1-2
  float reflectionsGain = 0.05f;  // 0-3.16
  float reflectionsDelay = 0.007f;  // seconds, 0-0.3
  float lateReverbGain = 1.26f;   // 0-10
  float lateReverbDelay = 0.011f;  // seconds, 0-0.1
  float airAbsorptionGainHF = 0.994f;  // 0.892-1
};

// The kind called `name`, or nullptr for a name that is none of them.
const ReverbParams* FindReverb(std::string_view name);
// Every kind's name, in the order above.
inline constexpr std::string_view kReverbNames[] = {"dry", "tiled", "bare", "carpet", "cluttered"};
// The way from `a` (t = 0) to `b` (t = 1), each parameter straight.
ReverbParams MixReverb(const ReverbParams& a, const ReverbParams& b, float t);

}  // namespace ky
