#include "game/interaction/interact_manager.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/core/show.h"
#include "game/core/sound_effect.h"
#include "game/creature/creature.h"
#include "game/gadgets/tovik.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "game/items/item.h"
#include "game/progress/achievement_grant.h"
#include "game/story/fade.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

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

}  // namespace

GameObject* InteractManager::Aim(float range) const {
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return nullptr;
  RaycastHit hit;
  if (!world->Raycast(transform().position(), transform().forward(), hit, range)) return nullptr;
  return hit.gameObject;
}

GameObject* InteractManager::RayToUse() const {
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

GameObject* InteractManager::AimToUse() const {
  GameObject* hit = RayToUse();
  if (hit && IsInteractable(hit->tag())) return hit;
  if (GameObject* near = PickInCone()) return near;
  return hit;
}

GameObject* InteractManager::PickInCone() const {
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (!world || pickCone <= 0) return nullptr;
  const Vec3 from = transform().position(), dir = transform().forward();
  Collider* found[32];
  const int n = world->OverlapSphere(from, interactRange, found, 32, ~0u, QueryTriggers::Collide);
  GameObject* best = nullptr;
  float bestAngle = pickCone;
  for (int i = 0; i < n; ++i) {
    GameObject& o = found[i]->gameObject();
    if (!o.activeInHierarchy() || !(o.CompareTag("Item") || o.CompareTag("Goishi"))) continue;
    const Vec3 to = found[i]->bounds().center - from;
    const float dist = glm::length(to);
    if (dist < 1e-4f || dist > interactRange) continue;
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(dir, to / dist), -1.0f, 1.0f)));
    if (angle > bestAngle) continue;
    // In plain view: nothing solid between the eye and the item.
    RaycastHit wall;
    if (world->Raycast(from, to / dist, wall, dist) && wall.gameObject != &o && wall.distance < dist - 0.15f) continue;
    best = &o;
    bestAngle = angle;
  }
  return best;
}

void InteractManager::PlaceHighlight(GameObject* target) {
  if (!pickHighlight) return;
  const Camera* cam = gameObject().GetComponent<Camera>();
  auto* rect = pickHighlight->GetComponent<RectTransform>();
  const bool show = target && cam && rect && (target->CompareTag("Item") || target->CompareTag("Goishi"));
  if (show) {
    Vec3 c = target->transform().position();
    if (auto* col = target->GetComponent<Collider>()) c = col->bounds().center;
    const Vec3 p = cam->WorldToScreenPoint(c);
    float scale = 1;
    // The canvas's centre: the safe area's, which a notch moves off the screen's.
    Vec2 centre{0.5f * static_cast<float>(engine().screen.width), 0.5f * static_cast<float>(engine().screen.height)};
    for (GameObject* up = pickHighlight->parent(); up; up = up->parent())
      if (auto* canvas = up->GetComponent<Canvas>()) {
        scale = std::max(canvas->scaleFactor(), 1e-3f);
        const Vec3 at = canvas->transform().position();
        centre = {at.x, at.y};
        break;
      }
    rect->anchoredPosition = Vec2(p.x - centre.x, p.y - centre.y) / scale;
  }
  Show(pickHighlight, show);
}

bool InteractManager::ThrowClear() const {
  if (throwClearance <= 0) return true;
  auto* world = scene().GetSystem<PhysicsWorld>();
  RaycastHit hit;
  if (!world || !world->Raycast(transform().position(), transform().forward(), hit, throwClearance)) return true;
  return hit.gameObject->CompareTag("Enemy");
}

void InteractManager::OnFrame() {
  if (interact) {
    CheckForInteractableObjects();
  } else {
    CheckForEnemy();
    GameObject* hit = AimToUse();
    PlaceHighlight(hit);
    Show(reachMarker, hit && IsInteractable(hit->tag()));
  }
}

void InteractManager::CheckForInteractableObjects() {
  Show(reachMarker, false);
  // The nearest hit decides: a wall in front of a door hides the prompt.
  GameObject* hit = AimToUse();
  PlaceHighlight(hit);
  if (hit && IsInteractable(hit->tag()))
    ShowInteractText(hit->tag(), *hit);
  else
    HideInteractText();
}

void InteractManager::CheckForEnemy() {
  GameObject* hit = Aim(throwRange);
  hitEnemy = hit && hit->CompareTag("Enemy");
  if (crosshairsImage) crosshairsImage->color = hitEnemy ? kCrosshairOnEnemy : kCrosshairIdle;
  if (enemyMark && enemyMark->activeSelf() != hitEnemy) enemyMark->SetActive(hitEnemy);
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
  if (!ThrowClear()) return;
  Show(throwButton, false);
  interact = true;
  Show(reachMarker, false);
  // The enemy check stops with the hands free: a crosshair left yellow
  // would claim the creature is still in the sights.
  if (crosshairsImage) crosshairsImage->color = kCrosshairIdle;
  if (enemyMark) enemyMark->SetActive(false);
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
