/*
 * Binds the navigation components' names to their members and methods for the registry, and hands
 * the engine a factory that adds a NavWorld to a scene. The two functions share no state.
 */
#include "platform/nav/nav_module.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace ky {

void RegisterNavComponents(ComponentRegistry& r) {
  r.Register<NavSurface>("NavSurface")
      .Field("agentRadius", &NavSurface::agentRadius)
      .Field("agentHeight", &NavSurface::agentHeight)
      .Field("agentMaxClimb", &NavSurface::agentMaxClimb)
      .Field("agentMaxSlope", &NavSurface::agentMaxSlope)
      .Field("cellSize", &NavSurface::cellSize)
      .Field("cellHeight", &NavSurface::cellHeight)
      .Field("tileSize", &NavSurface::tileSize)
      .Field("maxObstacles", &NavSurface::maxObstacles)
      .Field("layerMask", &NavSurface::layerMask)
      .Op("Bake", &NavSurface::Bake);
  // Speed is listed twice because a plain field and an animatable one are registered separately.
  // Path state is not registered; ResetPath is exposed as an operation instead.
  r.Register<NavAgent>("NavAgent")
      .Field("speed", &NavAgent::speed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("isStopped", &NavAgent::isStopped)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("radius", &NavAgent::radius)
      .Field("height", &NavAgent::height)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Animatable("speed", &NavAgent::speed)
      .Op("ResetPath", &NavAgent::ResetPath);
  r.Register<NavObstacle>("NavObstacle")
      .Field("center", &NavObstacle::center)
      .Field("size", &NavObstacle::size)
      .Field("carving", &NavObstacle::carving);
}

void InstallNav(Engine& engine, const NavOptions& options) {
  // The factory runs after this call has returned, so it captures the options by value. A
  // reference would dangle, above all for the default argument, a temporary.
  engine.AddSystemFactory([options](Scene& scene) { scene.AddSystem(std::make_unique<NavWorld>(scene, options)); });
}

}  // namespace ky
