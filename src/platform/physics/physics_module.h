// The physics module: colliders, rigid bodies, triggers, contacts and rays
// (Bullet behind the platform's own types).
#pragma once
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace ky {

class ComponentRegistry;
class Engine;

// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
// Rigidbody with their scene-set fields and animatable channels.
void RegisterPhysicsComponents(ComponentRegistry& registry);
// Gives every new scene of the engine its PhysicsWorld.
void InstallPhysics(Engine& engine);

}  // namespace ky
