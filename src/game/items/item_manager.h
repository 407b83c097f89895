// The run's single inventory: the counts of swim rings, candy, batteries,
// cassettes and item radars, the HUD and inventory counters, the pickup and
// use sounds, and the exit key. The ring box sequence, the battery use and
// the radar scans build on it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/instance_slot.h"

namespace ky {

class Animator;
class GameObject;
class ItemRadar;
class DisplayItem;
class RawImage;
class SoundEffect;
class Text;

class ItemManager : public Component {
 public:
  // Scene-set values.
  SoundEffect* soundEffect = nullptr;   // clip 3 pickup, clip 4 ring (and key)
  SoundEffect* soundEffect2 = nullptr;  // clip 0 candy, clip 1 battery, clip 3 ring fitted
  int ukiwa = 0, candy = 0, battery = 0, cassette = 0, itemRadar = 0;
  bool key = false;                     // the exit key is held
  std::vector<ItemRadar*> itemRadarScript;
  Text* candyText = nullptr;
  Text* batteryText = nullptr;
  Text* ukiwaText = nullptr;
  std::vector<Text*> texts;             // inventory counters, two sets of five
  std::vector<DisplayItem*> displayItems;

  // The ring box sequence's state.
  std::array<bool, 6> get{};            // which of the six rings are held
  int count = 0;
  float f = 0;
  std::vector<GameObject*> ukiwas;
  GameObject* boxImage = nullptr;
  std::vector<RawImage*> rawImages;
  Animator* box = nullptr;
  GameObject* itemKey = nullptr;
  GameObject* skipButton = nullptr;

  static InstanceSlot<ItemManager> instance;

  // Counts a picked-up item of `type` ("ukiwa", "candy", "battery",
  // "cassette", "radar"; anything else counts nowhere).
  void ItemGet(const std::string& type);
  // Eats one candy; the caller makes sure one is held.
  void CandyUse();
  // Rewrites the ten inventory counters.
  void UpdateInventory();
  // A ring of colour n was picked up (after its count was raised).
  void UkiwaGet(int n);

  void OnCreate() override;
};

}  // namespace ky
