// The screens that show items: the inventory screen and the small 3D
// stages behind the inventory's and the ring box's views.
//
// Each 3D view on those screens is a RawImage showing what a camera of its
// own stage draws into a texture. A stage (a camera, its model and its
// light, far from the facility) is shown exactly while its view is, so no
// camera draws for a screen that is closed.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class GameObject;

class ShowcaseSwitch : public Component {
 public:
  std::vector<GameObject*> views;   // the UI objects showing the stages
  std::vector<GameObject*> stages;  // stages[i] is shown while views[i] is

  void OnStart() override;
  void OnFrame() override;

 private:
  void Sync();
};

// The inventory screen: the "ITEM" control opens it, its back control
// closes it. While it is open the world waits: opened during play it
// pauses, and it resumes only the pause it started (opened from a paused
// menu it leaves that pause to the menu).
class InventoryScreen : public Component {
 public:
  GameObject* panel = nullptr;  // the screen

  // Shows the screen; the models turn and the counters are rewritten.
  void Open();
  // The models stop, the screen closes.
  void Close();

 private:
  bool paused_ = false;  // Open started the pause that Close ends
};

}  // namespace ky
