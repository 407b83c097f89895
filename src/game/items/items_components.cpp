/*
 * Ties string names to the item classes, their fields and their methods, so scene files can
 * create, fill and call them. Fields and ops are bound by member pointer, so scene values land
 * directly in the public members the components use at run time. The strings are the contract with
 * scene files: changing one breaks the scenes that use it, while a C++ member can be renamed if
 * its pointer here follows.
 */
#include "game/items/items_components.h"

#include "game/core/sound_effect.h"
#include "game/items/item.h"
#include "game/items/item_gadgets.h"
#include "game/items/item_manager.h"
#include "game/items/item_views.h"
#include "game/items/random_script.h"
#include "game/story/text_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"

namespace ky {

void RegisterItemsGameComponents(ComponentRegistry& r) {
  // The item's kind is its field "type", so scene files name the component
  // under "component": {"component": "Item", "type": "candy"}.
  r.Register<Item>("Item")
      .Field("type", &Item::type)
      .Field("get", &Item::get)
      .Field("ukiwaColor", &Item::ukiwaColor)
      .Op("Interact", &Item::Interact);

  // Names are told apart by case: "ukiwaText" is the ring counter's text field, "UkiwaText" the op
  // run when a message is dismissed. The stage and its timer are not exposed, so a scene moves the
  // ring sequence only through ops.
  r.Register<ItemManager>("ItemManager")
      .Field("soundEffect", &ItemManager::soundEffect)
      .Field("soundEffect2", &ItemManager::soundEffect2)
      .Field("ukiwa", &ItemManager::ukiwa)
      .Field("candy", &ItemManager::candy)
      .Field("battery", &ItemManager::battery)
      .Field("cassette", &ItemManager::cassette)
      .Field("itemRadar", &ItemManager::itemRadar)
      .Field("key", &ItemManager::key)
      .Field("itemRadarScript", &ItemManager::itemRadarScript)
      .Field("candyText", &ItemManager::candyText)
      .Field("batteryText", &ItemManager::batteryText)
      .Field("ukiwaText", &ItemManager::ukiwaText)
      .Field("texts", &ItemManager::texts)
      .Field("displayItems", &ItemManager::displayItems)
      .Field("ukiwas", &ItemManager::ukiwas)
      .Field("boxImage", &ItemManager::boxImage)
      .Field("rawImages", &ItemManager::rawImages)
      .Field("box", &ItemManager::box)
      .Field("itemKey", &ItemManager::itemKey)
      .Field("skipButton", &ItemManager::skipButton)
      .Field("textManager", &ItemManager::textManager)
      .Op("ItemGet", &ItemManager::ItemGet)
      .Op("CandyUse", &ItemManager::CandyUse)
      .Op("BatteryUse", &ItemManager::BatteryUse)
      .Op("UpdateInventory", &ItemManager::UpdateInventory)
      .Op("ItemButton", &ItemManager::ItemButton)
      .Op("BackButton", &ItemManager::BackButton)
      .Op("UkiwaGet", &ItemManager::UkiwaGet)
      .Op("UkiwaText", &ItemManager::UkiwaText)
      .Op("UkiwaSkip", &ItemManager::UkiwaSkip)
      .Op("GameSkip", &ItemManager::GameSkip);

  // Leaving spawnPoints unset makes the component search its own children. The point range and the
  // number placed are private and cannot be set from a scene.
  r.Register<RandomScript>("RandomScript")
      .Field("items", &RandomScript::items)
      .Field("redItems", &RandomScript::redItems)
      .Field("spawnPoints", &RandomScript::spawnPoints);

  // The two lists pair by index, so their order must match.
  r.Register<ShowcaseSwitch>("ShowcaseSwitch")
      .Field("views", &ShowcaseSwitch::views)
      .Field("stages", &ShowcaseSwitch::stages);

  // The panel is required because Open and Close use it without a null check.
  r.Register<InventoryScreen>("InventoryScreen")
      .Field("panel", &InventoryScreen::panel)
      .Required()
      .Op("Open", &InventoryScreen::Open)
      .Op("Close", &InventoryScreen::Close);
}

}  // namespace ky
