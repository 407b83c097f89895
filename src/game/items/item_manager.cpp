#include "game/items/item_manager.h"

#include <string>

#include "game/core/achievement_grant.h"
#include "game/core/sound_effect.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_text.h"

namespace ky {

InstanceSlot<ItemManager> ItemManager::instance;

namespace {
constexpr int kPickupClip = 3;
constexpr int kRingClip = 4;
constexpr int kCandyUseClip = 0;
// The collection's cassette bank stops growing here.
constexpr int kCassetteBankMax = 1000;

// "× {0}": the multiplication sign, a space and the number.
void SetCount(Text* t, int n) {
  if (t) t->text = "\u00D7 " + std::to_string(n);
}
void Play(SoundEffect* s, int clip) {
  if (s) s->Play(clip);
}
}  // namespace

void ItemManager::OnCreate() { instance.Claim(this); }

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
    // The first tracker that never found an item starts a scan; that hook
    // arrives with the radar itself.
  }
}

void ItemManager::CandyUse() {
  Play(soundEffect2, kCandyUseClip);
  --candy;
  SetCount(candyText, candy);
  GrantAchievement(engine(), "限界を越えて");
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

void ItemManager::UkiwaGet(int n) {
  // The ring box sequence (pause, fit, open, key) builds on this; for now
  // the ring is only marked as held.
  if (n >= 0 && n < static_cast<int>(get.size())) get[n] = true;
}

}  // namespace ky
