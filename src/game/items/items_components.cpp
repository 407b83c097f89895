#include "game/items/items_components.h"

#include "game/core/sound_effect.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"

namespace ky {

void RegisterItemsGameComponents(ComponentRegistry& r) {
  // The scene format keeps "type" for the component's own type, so the
  // item's kind is written "itemType" in scene files.
  r.Register<Item>("Item")
      .Field("itemType", &Item::type)
      .Field("get", &Item::get)
      .Field("ukiwaColor", &Item::ukiwaColor)
      .Op("Interact", &Item::Interact);

  r.Register<ItemManager>("ItemManager")
      .Field("soundEffect", &ItemManager::soundEffect)
      .Field("soundEffect2", &ItemManager::soundEffect2)
      .Field("ukiwa", &ItemManager::ukiwa)
      .Field("candy", &ItemManager::candy)
      .Field("battery", &ItemManager::battery)
      .Field("cassette", &ItemManager::cassette)
      .Field("itemRadar", &ItemManager::itemRadar)
      .Field("key", &ItemManager::key)
      .Field("candyText", &ItemManager::candyText)
      .Field("batteryText", &ItemManager::batteryText)
      .Field("ukiwaText", &ItemManager::ukiwaText)
      .Field("texts", &ItemManager::texts)
      .Op("ItemGet", &ItemManager::ItemGet)
      .Op("CandyUse", &ItemManager::CandyUse)
      .Op("UpdateInventory", &ItemManager::UpdateInventory)
      .Op("UkiwaGet", &ItemManager::UkiwaGet);
}

}  // namespace ky
