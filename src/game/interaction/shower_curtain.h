// A shower curtain: its deformable mesh's blend shape 0 is how far it is
// drawn (0 closed, 100 open), moved by `speed` each frame; its box collider
// narrows and shifts toward the gathered side so the player can pass.
#pragma once
#include "game/core/openable.h"
#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioSource;
class BoxCollider;
class SkinnedMeshRenderer;

class ShowerCurtain : public Openable {
 public:
  bool isOpen = false;
  float speed = 0;
  // Which side the curtain gathers on: negative local X when set.
  bool isBoy = false;
  AudioClip* audioClip = nullptr;

  void Interact() { InteractCurtain(); }
  void InteractCurtain();
  void Open();
  void Close();
  void Creature() override;
  bool IsOpen() const override { return isOpen; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
  BoxCollider* boxCollider = nullptr;
  AudioSource* audioSource = nullptr;
  float vol = 0;
};

}  // namespace ky
