// The run's single inventory and its ring box.
//
// Counts: swim rings, candy, batteries, cassettes and item radars, with
// the HUD counters (rings, candy, batteries: "× n"), the inventory screen's
// ten counters (rewritten when it opens), the pickup and use sounds, the
// cassettes banked for the collection and the candy achievement.
//
// The ring box: each ring picked up pauses the world and runs a small
// stage machine on the ring box panel (`count` is the stage, a RingStage,
// `f` the seconds in it):
//   0 idle
//   1 the ring just found is shown           (UkiwaGet)
//   2 the box is shown                       (Box)
//   3 the rings held are fitted in the box   (UpdateBox)
//   4 the box opens                          (BoxOpen, sixth ring only)
//   5 the key is taken out                   (KeyGet, sixth ring only)
// The first ring is told in three messages that the player dismisses one
// by one (the narration box's "next" control calls UkiwaText); later rings
// run on timers (2.0, 1.5, then 0.7 and 1.7 s for the sixth) and can be
// skipped; the last message dismissed closes the panel and resumes play.
// A ring box step never touches a pause it does not hold: with no ring
// sequence running, UkiwaText and UkiwaSkip do nothing.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "game/core/candy_supply.h"
#include "platform/core/instance_slot.h"

namespace ky {

class Animator;
class GameObject;
class ItemModelView;
class ItemScanner;
class SoundEffect;
class Text;
class TextManager;

// The ring box's stages, in the order they run.
enum class RingStage : int { Idle = 0, Found = 1, Box = 2, Fitted = 3, Open = 4, Key = 5 };

class ItemManager : public CandySupply {
 public:
  // Scene-set values.
  SoundEffect* soundEffect = nullptr;   // clip 3 pickup, clip 4 ring (and key)
  SoundEffect* soundEffect2 = nullptr;  // clip 0 candy, clip 1 battery, clip 3 ring fitted
  int ukiwa = 0, candy = 0, battery = 0, cassette = 0, itemRadar = 0;
  bool key = false;                     // the exit key is held
  std::vector<ItemScanner*> itemRadarScript;  // the radar's trackers
  Text* candyText = nullptr;
  Text* batteryText = nullptr;
  Text* ukiwaText = nullptr;
  std::vector<Text*> texts;                   // inventory counters, two sets of five
  std::vector<ItemModelView*> displayItems;   // the inventory's 3D models

  // The ring box.
  std::array<bool, 6> get{};            // which ring colours are held
  std::vector<GameObject*> ukiwas;      // 0-5 rings fitted in the box, 6-11 a ring just found
  GameObject* boxImage = nullptr;       // the ring box panel
  std::vector<GameObject*> rawImages;   // the panel's views: 0 box, 1 key, 2 ring just found
  Animator* box = nullptr;              // states "Open" and "Close"
  GameObject* itemKey = nullptr;        // the key's entry in the inventory
  GameObject* skipButton = nullptr;
  TextManager* textManager = nullptr;   // the narration box

  static InstanceSlot<ItemManager> instance;

  // Counts a picked-up item of `type` ("ukiwa", "candy", "battery",
  // "cassette", "radar"; anything else counts nowhere).
  void ItemGet(const std::string& type);
  // Eats one candy; the caller makes sure one is held.
  void CandyUse();
  // The out-of-breath player's candy: eats one if one is held.
  bool EatCandy() override;
  // Spends one battery on the flashlight; the caller makes sure one is held.
  void BatteryUse();

  // Rewrites the ten inventory counters.
  void UpdateInventory();
  // The inventory opened: the models turn, the counters are rewritten.
  void ItemButton();
  // The models stop and go back to their default pose.
  void BackButton();

  // A ring of colour n was picked up (after ItemGet counted it).
  void UkiwaGet(int n);
  // The narration box's message was dismissed.
  void UkiwaText();
  // The skip control of the ring sequence.
  void UkiwaSkip();
  // Gives every ring and the key at once (no pause, sound or message).
  void GameSkip();

  // The stage in progress (Idle: no ring sequence) and its seconds.
  RingStage stage() const { return count; }
  float stageTime() const { return f; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Enter(RingStage s);  // every stage step starts here
  void Box();
  void UpdateBox();
  void BoxOpen();
  void KeyGet();
  void UkiwaGetEnd();
  void Say(const std::string& key);
  void ShowFitted();
  void HideFound();

  RingStage count = RingStage::Idle;
  float f = 0;    // seconds since the stage began
};

}  // namespace ky
