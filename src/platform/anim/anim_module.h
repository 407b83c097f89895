// The animation module: the Animator component, the "animator" asset kind
// (state machines and clips read from the scene's assets section) and the
// AnimationSystem that evaluates animators in each scene's AfterFrame.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;
class Scene;
class Status;

// Registers Animator (fields controller, speed; operations Play, SetTrigger,
// ResetTrigger, each taking a name).
void RegisterAnimComponents(ComponentRegistry& registry);
// Adds the "animator" asset kind and an AnimationSystem to every new scene.
void InstallAnim(Engine& engine);
// Checks every Animator of a loaded scene, hidden ones included, against
// the objects it animates: a channel whose child, component or property is
// missing, or an event whose operation no component of the animated object
// has (or takes another argument), is an error naming the object, controller
// and clip. Call it after loading, before the scene is activated or made
// current; the scene's AnimationSystem logs the same problems once either way.
Status ValidateAnimations(Scene& scene);

}  // namespace ky
