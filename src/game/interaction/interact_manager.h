// The player's hands, on the first-person view object. Every frame a ray
// along the view's forward axis decides what the HUD shows: hands free, the
// prompt appears over anything usable within `interactRange` (and the
// crosshair goes away); holding the stone, the crosshair turns yellow while
// the creature is within `throwRange`. The hand button hands the aimed-at
// object to its component by the object's tag; the throw button throws the
// one stone, and a throw started on a yellow crosshair scares the creature
// behind a white flash that the scene ends by calling WhiteOut.
//
// Small pickups are hard to hit with a ray, so they carry a larger pick
// target: a trigger around them on `pickTargetLayer`, seen by the hand's ray
// alone (every other ray passes through triggers). While the stone is held,
// the reach marker shows whether something usable is within the hand's reach.
//
// A pickup lying near the crosshair is taken too: when the ray itself finds
// nothing usable, the nearest item to the crosshair within `pickCone`
// degrees and the hand's reach, in plain view, is the one the hand takes,
// and `pickHighlight` rings it on screen so the player sees which. A stone
// is never thrown at a wall within `throwClearance`: it would only drop at
// the player's feet.
#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Creature;
class Fade;
class GameObject;
class Image;
class Rigidbody;
class SoundEffect;

class InteractManager : public Component {
 public:
  // ---- scene-set ----
  float interactRange = 0;
  GameObject* interactTextObject = nullptr;  // the one prompt, for every kind of target
  GameObject* crosshairs = nullptr;          // shown whenever the prompt is hidden
  float throwRange = 0;
  Image* crosshairsImage = nullptr;          // tinted by the enemy check
  // Shown with the tint: the creature in the sights told by a shape too.
  GameObject* enemyMark = nullptr;
  GameObject* throwButton = nullptr;         // shown only while holding the stone
  Rigidbody* goishi = nullptr;               // the one throwable stone
  // Spawn point and direction of a throw, in this object's local frame; the
  // direction is normalised before use.
  Vec3 pos{0, -0.2f, 0.3f};
  Vec3 vec{0, 0, 0};
  float speed = 0;  // world units per second, as an instant velocity change
  Creature* creature = nullptr;
  Fade* fade = nullptr;                // the white flash of a scare
  SoundEffect* soundEffect = nullptr;  // clip 3: the stone picked up
  int pickTargetLayer = 9;             // the layer of pick-target triggers
  GameObject* reachMarker = nullptr;   // holding the stone: usable within reach
  float pickCone = 0;                  // half-angle, degrees, round the crosshair for pickups
  GameObject* pickHighlight = nullptr;  // a ring on screen round the pickup the hand would take
  float throwClearance = 0;            // no throw with a wall nearer than this ahead

  // ---- bound operations ----
  // The hand control: uses the aimed-at object, then hides the prompt.
  // Works while holding the stone too.
  void HandButton();
  // The throw control.
  void ThrowGoishi();
  // Ends a scare: the creature is sent away, the stone is gone and the
  // flash fades. Called by the scene once the flash has been shown.
  void WhiteOut();

  void OnFrame() override;

  // ---- state ----
  bool interact = true;  // hands free; false while holding the stone
  bool hitEnemy = false;  // the last enemy check saw the creature
  // What the hand would use now (the ray's target or a pickup in the
  // cone), or null.
  GameObject* AimToUse() const;
  // True when a throw now would not hit a wall straight away.
  bool ThrowClear() const;

  // The achievement of the first scare.
  static constexpr std::string_view kScareAchievement = "投石に怯む怪物";

 private:
  void CheckForInteractableObjects();
  void CheckForEnemy();
  void ShowInteractText(std::string_view tag, GameObject& hitObject);
  void HideInteractText();
  void InteractWithObjects();
  void PickGoishi();
  // The nearest hit along the view within `range`, on the default layers.
  GameObject* Aim(float range) const;
  // What the ray reaches: the nearest of a solid hit and a pick target.
  GameObject* RayToUse() const;
  // The pickup nearest the crosshair within the cone and reach, in view.
  GameObject* PickInCone() const;
  void PlaceHighlight(GameObject* target);
};

}  // namespace ky
