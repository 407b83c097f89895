// A shower curtain: its deformable mesh's blend shape 0 is how far it is
// drawn (0 closed, 100 open), moved by `speed` each frame; its box collider
// narrows and shifts toward the gathered side so the player can pass.
#pragma once
#include "game/interaction/fixture_sound.h"

namespace ky {

class BoxCollider;
class SkinnedMeshRenderer;

class ShowerCurtain : public SoundingFixture {
 public:
  float speed = 0;
  // Which side the curtain gathers on: negative local X when set.
  bool isBoy = false;

  void Interact() { Toggle(); }
  void InteractCurtain() { Toggle(); }

  void OnCreate() override;
  void OnFrame() override;

 private:
  SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
  BoxCollider* boxCollider = nullptr;
};

}  // namespace ky
