#include "game/items/item_manager.h"

#include <string>

#include "game/core/pause_script.h"
#include "game/core/show.h"
#include "game/core/sound_effect.h"
#include "game/items/item_gadgets.h"
#include "game/progress/achievement_grant.h"
#include "game/story/text_manager.h"
#include "game/story/text_message.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_text.h"

namespace ky {

InstanceSlot<ItemManager> ItemManager::instance;

namespace {
constexpr int kPickupClip = 3;
constexpr int kRingClip = 4;  // also the key
constexpr int kCandyUseClip = 0;
constexpr int kBatteryUseClip = 1;
constexpr int kRingFitClip = 3;
constexpr int kRings = 6;
// The views of the ring box panel.
constexpr std::size_t kBoxView = 0, kKeyView = 1, kFoundView = 2;
// The collection's cassette bank stops growing here.
constexpr int kCassetteBankMax = 1000;
// The radar's toast when it finds nothing (the trackers' own wording).
constexpr const char* kRadarFoundNothing = "アイテムは見つからなかった。";

// The stage timers of rings after the first: the ring is shown, then the
// box, then (sixth ring) the rings sit fitted and the box stands open.
constexpr float kShowRing = 2.0f, kShowBox = 1.5f, kFitted = 0.7f, kOpen = 1.7f;

// Held as strings, made once: the narration box takes its key as a string,
// and a ring box step should not build one each time.
const std::string kMsgFirstFound = "浮き輪の模型？？";
const std::string kMsgFirstBox = "ひょっとして、ここにはめるのか?";
const std::string kMsgFitted = "はまった。あとUKIWANUMつあつめよう。";
const std::string kMsgKey = "鍵だ。これでやっと外に出られる。";

// "× {0}": the multiplication sign, a space and the number.
void SetCount(Text* t, int n) {
  if (t) t->text = "\u00D7 " + std::to_string(n);
}
void Play(SoundEffect* s, int clip) {
  if (s) s->Play(clip);
}
// An element of a scene-set list; a list shorter than the scene promised
// shows nothing rather than reading past its end.
GameObject* At(const std::vector<GameObject*>& v, std::size_t i) { return i < v.size() ? v[i] : nullptr; }
PauseScript* Pause() { return PauseScript::instance.Get(); }
}  // namespace

void ItemManager::OnCreate() {
  instance.Claim(this);
  CandySupply::instance.Claim(this);
}

void ItemManager::ItemGet(const std::string& type) {
  if (type == "ukiwa") {
    ++ukiwa;
    SetCount(ukiwaText, ukiwa);
    Play(soundEffect, kRingClip);
  } else if (type == "candy") {
    ++candy;
    SetCount(candyText, candy);
    Play(soundEffect, kPickupClip);
  } else if (type == "battery") {
    ++battery;
    SetCount(batteryText, battery);
    Play(soundEffect, kPickupClip);
  } else if (type == "cassette") {
    ++cassette;
    Play(soundEffect, kPickupClip);
    if (PrefsStore* prefs = engine().Service<PrefsStore>()) {
      int banked = prefs->GetInt("cassette", 0);
      if (banked < kCassetteBankMax) prefs->SetInt("cassette", banked + 1);
    }
  } else if (type == "radar") {
    ++itemRadar;
    Play(soundEffect, kPickupClip);
    // A new radar goes to the first tracker that has never found an item.
    // With every tracker spent there is nothing it could point at: it is
    // used up at once and says so, rather than stay counted for good.
    bool scanning = false;
    for (ItemScanner* s : itemRadarScript)
      if (s && s->NearItemNumber() < 0) {
        s->ItemScan();
        scanning = true;
        break;
      }
    if (!scanning) {
      --itemRadar;
      if (TextMessage* toast = TextMessage::instance.Get()) toast->Text(kRadarFoundNothing);
    }
  }
}

void ItemManager::CandyUse() {
  Play(soundEffect2, kCandyUseClip);
  --candy;
  SetCount(candyText, candy);
  GrantAchievement(engine(), "限界を越えて");
}

bool ItemManager::EatCandy() {
  if (candy < 1) return false;
  CandyUse();
  return true;
}

void ItemManager::BatteryUse() {
  Play(soundEffect2, kBatteryUseClip);
  --battery;
  SetCount(batteryText, battery);
  GrantAchievement(engine(), "安心の光");
}

void ItemManager::UpdateInventory() {
  const int values[5] = {ukiwa, candy, battery, cassette, itemRadar};
  for (std::size_t i = 0; i < texts.size() && i < 10; ++i) {
    Text* t = texts[i];
    if (!t) continue;
    std::size_t k = i % 5;
    if (k == 0)
      t->text = std::to_string(values[0]) + " / 6";
    else
      SetCount(t, values[k]);
  }
}

void ItemManager::ItemButton() {
  for (ItemModelView* m : displayItems)
    if (m) m->RotationStart();
  UpdateInventory();
}

void ItemManager::BackButton() {
  for (ItemModelView* m : displayItems)
    if (m) m->RotationStop();
}

// ---- The ring box ----

void ItemManager::Enter(RingStage s) {
  count = s;
  f = 0;
}

void ItemManager::Say(const std::string& key) {
  if (!textManager) return;
  textManager->Claim(*this, "UkiwaText");
  textManager->SetText(key);
}

void ItemManager::ShowFitted() {
  for (int i = 0; i < kRings; ++i) Show(At(ukiwas, i), get[i]);
}

void ItemManager::HideFound() {
  for (std::size_t i = kRings; i < ukiwas.size(); ++i) Show(ukiwas[i], false);
}

void ItemManager::UkiwaGet(int n) {
  Enter(RingStage::Found);
  if (PauseScript* p = Pause()) p->PauseButton();
  if (n >= 0 && n < kRings) {
    Show(At(ukiwas, kRings + n), true);
    get[n] = true;
  }
  Show(At(rawImages, kBoxView), false);
  Show(At(rawImages, kFoundView), true);
  Show(boxImage, true);
  if (ukiwa >= 2)
    Show(skipButton, true);
  else
    Say(kMsgFirstFound);
}

void ItemManager::Box() {
  Enter(RingStage::Box);
  Show(At(rawImages, kFoundView), false);
  Show(At(rawImages, kBoxView), true);
  if (ukiwa == 1) Say(kMsgFirstBox);
  HideFound();
}

void ItemManager::UpdateBox() {
  Enter(RingStage::Fitted);
  Play(soundEffect2, kRingFitClip);
  ShowFitted();
  // With all six in, no count is told: the box opens instead.
  if (ukiwa != kRings) {
    if (textManager) textManager->ukiwaNum = std::to_string(kRings - ukiwa);
    Say(kMsgFitted);
  }
}

void ItemManager::BoxOpen() {
  Enter(RingStage::Open);
  if (box) box->Play("Open");
}

void ItemManager::KeyGet() {
  Enter(RingStage::Key);
  Play(soundEffect, kRingClip);
  Show(At(rawImages, kBoxView), false);
  Show(At(rawImages, kKeyView), true);
  if (box) box->Play("Close");
  Show(itemKey, true);
  key = true;
  Say(kMsgKey);
}

void ItemManager::UkiwaGetEnd() {
  Show(skipButton, false);
  count = RingStage::Idle;
  f = 0;
  Show(boxImage, false);
  if (PauseScript* p = Pause()) p->PauseEnd();
}

void ItemManager::OnFrame() {
  if (count == RingStage::Idle) return;
  f += engine().clock().deltaTime;
  switch (count) {
    case RingStage::Found:
      if (f > kShowRing && ukiwa >= 2) Box();
      break;
    case RingStage::Box:
      if (f > kShowBox && ukiwa >= 2) UpdateBox();
      break;
    case RingStage::Fitted:
      if (f > kFitted && ukiwa == kRings) BoxOpen();
      break;
    case RingStage::Open:
      if (f > kOpen && ukiwa == kRings) {
        Show(skipButton, false);
        KeyGet();
      }
      break;
    default:
      break;
  }
}

void ItemManager::UkiwaText() {
  // Only the ring sequence's own messages move it on: a dismissal while no
  // sequence runs belongs to someone else's pause.
  if (count == RingStage::Idle) return;
  if (ukiwa == 1) {
    if (count == RingStage::Found)
      Box();
    else if (count == RingStage::Box)
      UpdateBox();
    else if (count == RingStage::Fitted)
      UkiwaGetEnd();
    return;
  }
  UkiwaGetEnd();
}

void ItemManager::UkiwaSkip() {
  // Nothing to skip with no sequence running, nor once the key is out: a
  // second press must not hand over the key (and its message) again.
  if (count == RingStage::Idle || count == RingStage::Key) return;
  Show(skipButton, false);
  count = RingStage::Idle;
  f = 0;
  if (textManager) textManager->BackText();
  HideFound();
  ShowFitted();
  if (ukiwa == kRings) {
    KeyGet();
    return;
  }
  Show(boxImage, false);
  if (PauseScript* p = Pause()) p->PauseEnd();
}

void ItemManager::GameSkip() {
  ukiwa = kRings;
  SetCount(ukiwaText, ukiwa);
  for (int i = 0; i < kRings; ++i) {
    get[i] = true;
    Show(At(ukiwas, i), true);
  }
  Show(itemKey, true);
  key = true;
}

}  // namespace ky
