/*
 * Copies the surface's fields into bake settings and forwards bake requests to the scene's
 * NavWorld, logging failures.
 */
#include "platform/nav/nav_surface.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_world.h"

namespace ky {

// Leaves out layerMask, which is no bake setting: NavWorld reads it from the surface while
// collecting shapes.
NavBuildSettings NavSurface::settings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  s.maxObstacles = maxObstacles;
  return s;
}

void NavSurface::Bake() {
  NavWorld* w = scene().GetSystem<NavWorld>();
  if (!w) {
    engine().log().Error("NavSurface.Bake: navigation is not installed (InstallNav)");
    return;
  }
  if (Status s = w->Bake(); !s) engine().log().Error("navigation: " + s.error());
}

}  // namespace ky
