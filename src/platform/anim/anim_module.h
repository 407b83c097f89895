// The animation module: the Animator component, the "animator" asset kind
// (state machines and clips read from the scene's assets section) and the
// AnimationSystem that evaluates animators in each scene's AfterFrame.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;

// Registers Animator (fields controller, speed; operations Play, SetTrigger,
// ResetTrigger, each taking a name).
void RegisterAnimComponents(ComponentRegistry& registry);
// Adds the "animator" asset kind and an AnimationSystem to every new scene.
void InstallAnim(Engine& engine);

}  // namespace ky
