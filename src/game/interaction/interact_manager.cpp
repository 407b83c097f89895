#include "game/interaction/interact_manager.h"

#include "game/core/achievement_grant.h"
#include "game/core/sound_effect.h"
#include "game/creature/creature.h"
#include "game/gadgets/tovik.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "game/items/item.h"
#include "game/story/fade.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"

namespace ky {

namespace {

// Tags the prompt appears for. The TV and the exit door are usable even
// though their own components may be missing from a scene.
constexpr std::string_view kInteractableTags[] = {
    "Item", "TV", "SlideDoor", "Exit", "Goishi", "Door", "Shokusenki", "ShowerCurtain", "DoubleDoor",
};

// Calls the operation `op` (no argument) of the first component of `o`
// whose type registers it.
void CallUseOperation(GameObject& o, std::string_view op) {
  for (const auto& c : o.components()) {
    const ComponentType* t = c->type();
    const Operation* use = t ? t->FindOperation(op) : nullptr;
    if (use && use->arg == ArgKind::None) {
      use->call(*c, OpArg{});
      return;
    }
  }
}

bool IsInteractable(std::string_view tag) {
  for (std::string_view t : kInteractableTags)
    if (t == tag) return true;
  return false;
}

constexpr Color kCrosshairOnEnemy{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kCrosshairIdle{1, 1, 1, 1};

void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

GameObject* InteractManager::Aim(float range) const {
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return nullptr;
  RaycastHit hit;
  if (!world->Raycast(transform().position(), transform().forward(), hit, range)) return nullptr;
  return hit.gameObject;
}

GameObject* InteractManager::AimToUse() const {
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return nullptr;
  const Vec3 from = transform().position(), dir = transform().forward();
  RaycastHit solid, pick;
  const bool hitSolid = world->Raycast(from, dir, solid, interactRange);
  const bool hitPick = pickTargetLayer >= 0 && pickTargetLayer < 32 &&
                       world->Raycast(from, dir, pick, interactRange, 1u << pickTargetLayer, QueryTriggers::Collide);
  if (hitPick && (!hitSolid || pick.distance < solid.distance)) return pick.gameObject;
  return hitSolid ? solid.gameObject : nullptr;
}

void InteractManager::OnFrame() {
  if (interact) {
    CheckForInteractableObjects();
  } else {
    CheckForEnemy();
    if (reachMarker) {
      GameObject* hit = AimToUse();
      Show(reachMarker, hit && IsInteractable(hit->tag()));
    }
  }
}

void InteractManager::CheckForInteractableObjects() {
  Show(reachMarker, false);
  // The nearest hit decides: a wall in front of a door hides the prompt.
  GameObject* hit = AimToUse();
  if (hit && IsInteractable(hit->tag()))
    ShowInteractText(hit->tag(), *hit);
  else
    HideInteractText();
}

void InteractManager::CheckForEnemy() {
  GameObject* hit = Aim(throwRange);
  hitEnemy = hit && hit->CompareTag("Enemy");
  if (crosshairsImage) crosshairsImage->color = hitEnemy ? kCrosshairOnEnemy : kCrosshairIdle;
}

void InteractManager::ShowInteractText(std::string_view /*tag*/, GameObject& /*hitObject*/) {
  // One prompt serves every kind of target, so neither the tag nor the
  // object changes what it says.
  Show(interactTextObject, true);
  Show(crosshairs, false);
}

void InteractManager::HideInteractText() {
  Show(interactTextObject, false);
  Show(crosshairs, true);
}

void InteractManager::HandButton() {
  InteractWithObjects();
  HideInteractText();
}

void InteractManager::InteractWithObjects() {
  GameObject* hit = AimToUse();
  if (!hit) return;
  GameObject& o = *hit;
  // The component must sit on the object whose collider was hit; a tagged
  // object without it (a fixture not built yet) does nothing.
  if (o.CompareTag("Item")) {
    if (auto* c = o.GetComponent<Item>()) c->Interact();
  } else if (o.CompareTag("Exit")) {
    // The exit's GameClear belongs to the endings, which build on this
    // module, so it is reached through its registered use operation.
    CallUseOperation(o, "InteractDoor");
  } else if (o.CompareTag("TV")) {
    if (auto* c = o.GetComponent<Tovik>()) c->Interact();
  } else if (o.CompareTag("SlideDoor")) {
    if (auto* c = o.GetComponent<SlideDoor>()) c->Interact();
  } else if (o.CompareTag("Goishi")) {
    if (soundEffect) soundEffect->Play(3);
    PickGoishi();
  } else if (o.CompareTag("Door")) {
    if (auto* c = o.GetComponent<Door>()) c->InteractDoor();
  } else if (o.CompareTag("Shokusenki")) {
    if (auto* c = o.GetComponent<Shokusenki>()) c->Interact();
  } else if (o.CompareTag("ShowerCurtain")) {
    if (auto* c = o.GetComponent<ShowerCurtain>()) c->Interact();
  } else if (o.CompareTag("DoubleDoor")) {
    if (auto* c = o.GetComponent<DoubleDoor>()) c->InteractDoor();
  } else {
    HideInteractText();
  }
}

void InteractManager::PickGoishi() {
  interact = false;
  // There is only the one stone: whatever "Goishi" object was used, the
  // stone is taken from wherever it lies.
  if (goishi) goishi->gameObject().SetActive(false);
  Show(throwButton, true);
  HideInteractText();
}

void InteractManager::ThrowGoishi() {
  Show(throwButton, false);
  interact = true;
  Show(reachMarker, false);
  // The enemy check stops with the hands free: a crosshair left yellow
  // would claim the creature is still in the sights.
  if (crosshairsImage) crosshairsImage->color = kCrosshairIdle;
  if (goishi) {
    Transform& stone = goishi->transform();
    stone.SetEulerAngles(Vec3(90, 0, 0));
    stone.SetPosition(transform().position() + transform().rotation() * pos);
    goishi->gameObject().SetActive(true);
    goishi->AddForce(transform().rotation() * Normalized(vec) * speed, ForceMode::VelocityChange);
  }
  // The scare is decided by the crosshair at the moment of the throw, not
  // by where the stone lands.
  if (hitEnemy) {
    if (creature) creature->Goishi();
    if (fade) fade->gameObject().SetActive(true);
    GrantAchievement(engine(), kScareAchievement);
  }
}

void InteractManager::WhiteOut() {
  if (creature) creature->Goishi2();
  if (goishi) goishi->gameObject().SetActive(false);
  if (fade) fade->FadeOut();
}

}  // namespace ky
