// One tracker of the item radar. A radar is used up right after its pickup:
// the world stops while the scanning display plays for animationTime
// seconds, then the tracker picks the nearest item still lying in the
// facility that no other tracker points at, says so in a toast, and from
// then on shows a blip that points at the item until it is picked up.
//
// The blip lives on the radar's UI in screen pixels around the centre mark:
// an item on screen within `radius` (its depth counts too) sits where it is
// seen; anything else lies on the rim of the circle in its direction, an
// item behind the camera mirrored back to its own side.
//
// A tracker goes idle → scanning → idle again (nothing found; the next
// radar can use it) or tracking → done once the item is taken. It keeps the
// item's index when done, so it is never chosen again: each tracker finds at
// most one item per run.
#pragma once
#include <string_view>
#include <vector>

#include "game/items/item_gadgets.h"
#include "platform/core/math.h"

namespace ky {

class Animator;
class Camera;
class GameObject;
class Item;
class RectTransform;
class Transform;

class ItemRadar : public ItemScanner {
 public:
  // ---- scene-set ----
  RectTransform* centerPoint = nullptr;  // the centre mark of the blip's circle
  std::vector<Item*> items;              // the candidates, in a fixed order
  RectTransform* rectTransform = nullptr;  // the blip
  GameObject* itemRadar = nullptr;       // the scanning display
  Animator* animator = nullptr;          // states "ItemRadarAnimation" and "Pause"
  GameObject* radarTransform = nullptr;  // part of the display reset at each scan
  float animationTime = 2;               // scan duration, seconds
  std::vector<ItemRadar*> itemRadars;    // every tracker of the scene, this one included

  // ---- state ----
  Camera* mainCamera = nullptr;  // on the parent object
  float radius = 0;              // of the blip's circle: screen width / 4.5
  bool get = false;              // showing an item
  GameObject* nearItem = nullptr;
  int nearItemNumber = -1;       // index in items; -1: never found one
  float dist = 0;
  bool radarAnimation = false;   // a scan is running
  float time = 0;

  static constexpr std::string_view kFound = "アイテムの位置を一つ特定した。";
  static constexpr std::string_view kNotFound = "アイテムは見つからなかった。";

  // Starts a scan (the first pickup of a radar for a tracker that never
  // found an item).
  void ItemScan() override;
  int ItemFoundNumber() const { return nearItemNumber; }
  int NearItemNumber() const override { return nearItemNumber; }
  bool radarAnimationRunning() const { return radarAnimation; }

  // Where the blip goes for a screen point `s` (z = depth, negative
  // behind) on a screen of `width` x `height` with circle `radius`, and
  // whether it lies on the rim.
  struct Blip {
    Vec2 position;
    bool onRim;
  };
  static Blip PlaceBlip(Vec3 s, int width, int height, float radius);

  void OnCreate() override;
  void OnFrame() override;

 private:
  void ItemFound();
  void NearItem();
  void ShowBlip();
};

}  // namespace ky
