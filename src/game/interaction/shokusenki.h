// The dishwasher: a hinged door animated through "Open"/"Close" and a rack
// that slides out along its local Y. Each part carries a Shokusenki; only
// the one marked `U` (the rack) moves, and the toggle reads the interacted
// part's state while Open()/Close() set the door's and the rack's.
#pragma once
#include "platform/core/component.h"

namespace ky {

class Animator;
class GameObject;

class Shokusenki : public Component {
 public:
  bool U = false;
  GameObject* slide = nullptr;
  Animator* animator = nullptr;
  bool isOpen = false;
  float maxPos = 0;
  float speed = 0;

  void Interact() { InteractDoor(); }
  void InteractDoor();
  void Open();
  void Close();

  void OnFrame() override;

 private:
  void Set(bool open, const char* state);
  float minPos = 0;  // the rack's closed height is its origin
};

}  // namespace ky
