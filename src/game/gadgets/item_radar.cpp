/*
 * Runs one radar tracker from scan to blip. ItemScan pauses the game and starts the display;
 * OnFrame times it and then calls ItemFound, which uses up a radar, lets NearItem choose a target
 * and ends the pause. While get is set, OnFrame places the blip through ShowBlip and PlaceBlip,
 * and clears get once the item is taken. Trackers share no lock or list of claims: each reads the
 * others' nearItemNumber, which therefore has to outlive the tracking.
 */
#include "game/gadgets/item_radar.h"

#include <string>

#include "game/core/pause_script.h"
#include "game/core/show.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "game/story/text_message.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace ky {

namespace {
void Toast(std::string_view key) {
  if (TextMessage* t = TextMessage::instance.Get()) t->Text(std::string(key));
}
}  // namespace

void ItemRadar::OnCreate() {
  if (GameObject* p = gameObject().parent()) mainCamera = p->GetComponent<Camera>();
  // In screen pixels: a width of 1920 gives a radius of about 427.
  radius = static_cast<float>(engine().screen.width) / 4.5f;
}

void ItemRadar::ItemScan() {
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseButton();
  if (radarTransform) radarTransform->transform().SetLocalEulerAngles(Vec3{0, 0, 0});
  // Showing an animator restarts it at its entry state, so the display is
  // shown first and the scan state played on it after.
  Show(itemRadar, true);
  if (animator) animator->Play("ItemRadarAnimation");
  radarAnimation = true;
}

void ItemRadar::OnFrame() {
  if (radarAnimation) {
    time += engine().clock().deltaTime;
    if (time > animationTime) {
      radarAnimation = false;
      ItemFound();
      time = 0;
    }
  }
  GameObject* blip = rectTransform ? &rectTransform->gameObject() : nullptr;
  if (!get) {
    Show(blip, false);
    return;
  }
  const bool known = nearItemNumber >= 0 && nearItemNumber < static_cast<int>(items.size());
  Item* tracked = known ? items[nearItemNumber] : nullptr;
  // Only get is cleared; nearItemNumber stays, and NearItem in the other trackers goes on skipping
  // this index.
  if (!tracked || tracked->get) {
    get = false;
    Show(blip, false);
    return;
  }
  // Placed before it is shown, so it does not appear for a moment at its old spot.
  ShowBlip();
  Show(blip, true);
}

void ItemRadar::ItemFound() {
  Show(itemRadar, false);
  if (animator) animator->Play("Pause");
  // Taken off before the search, so a scan that finds nothing costs a radar as well.
  if (ItemManager* m = ItemManager::instance.Get()) --m->itemRadar;
  NearItem();
  if (nearItemNumber < 0) {
    Toast(kNotFound);
  } else {
    Toast(kFound);
    get = true;
  }
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseEnd();
}

void ItemRadar::NearItem() {
  const Vec3 here = transform().position();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    bool tracked = false;
    // A tracker that has found nothing holds -1 and so matches no index.
    for (ItemRadar* r : itemRadars)
      if (r && r->nearItemNumber == i) tracked = true;
    if (tracked) continue;
    Item* item = items[i];
    if (!item || item->get) continue;
    float d = glm::length(item->transform().position() - here);
    // The first free item is taken whatever dist holds, and later ones must be strictly nearer.
    // Distances 9, 4, 6 pick the second; on a tie the lower index stays.
    if (d < dist || nearItemNumber < 0) {
      dist = d;
      nearItem = &item->gameObject();
      nearItemNumber = i;
    }
  }
}

// On a 1920 x 1080 screen with radius 400, the point (1160, 540, 10) is 200 right of the centre
// and stays there. (1760, 540, 10) is 800 away and is pulled in to (400, 0) on the rim. (1160,
// 540, -5) is behind, so it is mirrored and goes to (-400, 0).
ItemRadar::Blip ItemRadar::PlaceBlip(Vec3 s, int width, int height, float radius) {
  float dx = s.x - static_cast<float>(width / 2);
  float dy = s.y - static_cast<float>(height / 2);
  if (s.z < 0) {
    dx = -dx;
    dy = -dy;
  }
  if (s.z < 0 || glm::length(Vec3{dx, dy, s.z}) > radius) {
    Vec2 d{dx, dy};
    float len = glm::length(d);
    // An item exactly on the axis behind the camera has no direction; the test avoids dividing by
    // zero and leaves the blip at the centre.
    Vec2 n = len > 1e-5f ? d / len : Vec2{0, 0};
    return {n * radius, true};
  }
  return {Vec2{dx, dy}, false};
}

void ItemRadar::ShowBlip() {
  if (!rectTransform || !nearItem || !mainCamera) return;
  if (centerPoint) centerPoint->anchoredPosition = Vec2{0, 0};
  Vec3 s = mainCamera->WorldToScreenPoint(nearItem->transform().position());
  Blip b = PlaceBlip(s, engine().screen.width, engine().screen.height, radius);
  // The blip is placed in screen pixels; its canvas counts in units of
  // its reference resolution, so on any other screen the pixels are
  // scaled back, or a blip meant to sit on the item would miss it.
  const Canvas* canvas = rectTransform->canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1;
  // At a scale factor of 2, an offset of 300 pixels becomes 150 canvas units.
  rectTransform->anchoredPosition = scale > 0 ? b.position / scale : b.position;
  if (b.onRim && centerPoint) {
    // LookAt works from the transform, which must first take over the anchored position just set.
    rectTransform->SyncTransform();
    rectTransform->transform().LookAt(centerPoint->worldPosition());
  } else if (!b.onRim) {
    rectTransform->transform().SetLocalEulerAngles(Vec3{-90, -90, 0});
  }
}

}  // namespace ky
