/*
 * Registers the collider types and Rigidbody with the component registry, and hooks a PhysicsWorld
 * into the scenes of an engine. Each Register call returns a builder: the colliders pass theirs
 * through ColliderFields for the shared fields and then chain their own, while Rigidbody lists its
 * fields and two operations. The components need a world in their scene, so InstallPhysics has to
 * run before such scenes are created.
 */
#include "platform/physics/physics_module.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace ky {

namespace {

// T is deduced from the builder, so one body serves all the collider types. Returning the same
// builder by reference lets the caller go on chaining the fields of its own type.
template <class T>
TypeBuilder<T>& ColliderFields(TypeBuilder<T>& b) {
  // Fields declared on the base are named through T so the builder can take them.
  b.Field("center", static_cast<Vec3 T::*>(&T::center))
      .Field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
      .Field("friction", static_cast<float T::*>(&T::friction))
      .Field("bounciness", static_cast<float T::*>(&T::bounciness))
      .Field("rollingFriction", static_cast<float T::*>(&T::rollingFriction))
      .Animatable("center.x", [](T& c, float v) { c.center.x = v; }, [](T& c) { return c.center.x; })
      .Animatable("center.y", [](T& c, float v) { c.center.y = v; }, [](T& c) { return c.center.y; })
      .Animatable("center.z", [](T& c, float v) { c.center.z = v; }, [](T& c) { return c.center.z; });
  return b;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& r) {
  {
    auto b = r.Register<BoxCollider>("BoxCollider");
    ColliderFields(b)
        .Field("size", &BoxCollider::size)
        .Animatable("size.x", [](BoxCollider& c, float v) { c.size.x = v; }, [](BoxCollider& c) { return c.size.x; })
        .Animatable("size.y", [](BoxCollider& c, float v) { c.size.y = v; }, [](BoxCollider& c) { return c.size.y; })
        .Animatable("size.z", [](BoxCollider& c, float v) { c.size.z = v; }, [](BoxCollider& c) { return c.size.z; });
  }
  {
    auto b = r.Register<SphereCollider>("SphereCollider");
    // Range names no field, so it has to stay directly behind the Field call it belongs to.
    ColliderFields(b).Field("radius", &SphereCollider::radius).Range(-kWorldBound, kWorldBound).Animatable("radius", &SphereCollider::radius);
  }
  {
    auto b = r.Register<CapsuleCollider>("CapsuleCollider");
    ColliderFields(b)
        .Field("radius", &CapsuleCollider::radius)
        .Range(-kWorldBound, kWorldBound)
        .Field("height", &CapsuleCollider::height)
        .Range(-kWorldBound, kWorldBound)
        .Animatable("radius", &CapsuleCollider::radius)
        .Animatable("height", &CapsuleCollider::height);
  }
  {
    auto b = r.Register<MeshCollider>("MeshCollider");
    ColliderFields(b);
  }
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
      .Field("freezePositionX", &Rigidbody::freezePositionX)
      .Field("freezePositionY", &Rigidbody::freezePositionY)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ)
      .Op("WakeUp", &Rigidbody::WakeUp)
      .Op("Sleep", &Rigidbody::Sleep);
}

// The factory captures nothing, so it can outlive this call. Each run makes a separate world bound
// to the scene it is given, so scenes share no bodies or contacts.
void InstallPhysics(Engine& engine) {
  engine.AddSystemFactory([](Scene& scene) { scene.AddSystem(std::make_unique<PhysicsWorld>(scene)); });
}

}  // namespace ky
