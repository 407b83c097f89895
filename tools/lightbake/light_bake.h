// The light baker: bakes a scene's static lamps into light data the game
// loads (see platform/render/baked_light.h for what the data holds).
//
// What is baked: every box below the level's root object that never moves
// (no animator or rigid body on it or above it, not a door, curtain, item or
// stone) and is lit (not an unlit glow), and every lamp below the root that
// is not the shadowed spot. Each face of each box gets texels about
// `texel` metres apart; each texel gathers
//   - direct light from every lamp in reach that it sees (a ray to the lamp
//     through the static boxes), with the lit shader's own falloff, so a
//     baked room is as bright as the real-time one where nothing is in the
//     way;
//   - bounced light: cosine-distributed rays over its hemisphere read the
//     light arriving where they hit, times that surface's colour (repeated
//     `bounces` times, each pass from the one before);
//   - the ambient colour times the share of those rays that leave without
//     hitting anything within `occlusionReach` (ambient occlusion).
// The probes sit on a grid over the solid boxes' bounds and gather the same
// light from all around for six facing directions.
//
// Everything is deterministic: the rays of a texel or probe come from its
// own index, whatever the number of threads.
#pragma once
#include <string>

#include "platform/render/baked_light.h"

namespace ky {

class Scene;

struct BakeOptions {
  std::string root = "Level";  // the level's root object
  float texel = 0.2f;          // metres between texels
  int rays = 48;               // per texel and pass
  int probeRays = 96;
  int bounces = 2;
  float occlusionReach = 1.0f;
  Vec3 probeSpacing{0.5f, 0.5f, 0.5f};
  float probeBottom = 0.25f;   // above the lowest floor
  int atlasWidth = 2048;
  float range = 4.0f;          // the encoding's top irradiance
  int threads = 0;             // 0: the machine's
};

struct BakeStats {
  int boxes = 0, lamps = 0, texels = 0, probes = 0, occluders = 0;
};

// Bakes the scene as loaded. `level` and `levelHash` name the level file
// the data belongs to.
Result<BakedLight> BakeScene(Scene& scene, const BakeOptions& options, BakeStats* stats = nullptr);

}  // namespace ky
