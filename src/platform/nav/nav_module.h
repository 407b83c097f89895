// The navigation module: a navigation mesh baked with Recast from the
// scene's shapes, agents that walk it and obstacles that carve it.
#pragma once
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_types.h"
#include "platform/nav/nav_world.h"

namespace ky {

class ComponentRegistry;
class Engine;

// Registers NavSurface, NavAgent and NavObstacle with their scene-set fields.
void RegisterNavComponents(ComponentRegistry& registry);
// Gives every new scene its NavWorld.
void InstallNav(Engine& engine, const NavOptions& options = {});

}  // namespace ky
