// NavSurface: put on a root object of a level, it asks the scene's NavWorld
// to bake a navigation mesh from every MeshShape of the scene, in world
// space, except shapes that are hidden or disabled, on a layer outside
// `layerMask`, or on (or below) an object carrying a NavObstacle or a
// NavAgent. The bake runs when the scene has loaded and is cached on disk.
// Anything that moves in play (sliding doors, curtains, props that fall)
// must be kept out of the bake: a NavObstacle (carving off if it should cut
// nothing) or a layer outside `layerMask`.
#pragma once
#include "platform/core/component.h"
#include "platform/nav/nav_types.h"

namespace ky {

class NavSurface : public Component {
 public:
  float agentRadius = 0.35f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  int tileSize = 48;
  int maxObstacles = 128;
  int layerMask = -1;  // layers whose shapes are baked (bit n = layer n)

  // The bake settings these fields describe.
  NavBuildSettings settings() const;
  // Bakes again from the scene's current geometry (slow; level editing).
  void Bake();
};

}  // namespace ky
