/*
 * Reports the item to the shared manager, then hides the object, even when there is no manager to
 * report to.
 */
#include "game/items/item.h"

#include "game/items/item_manager.h"
#include "platform/core/game_object.h"

namespace ky {

void Item::Interact() {
  ItemManager* manager = ItemManager::instance.Get();
  if (manager) manager->ItemGet(type);
  get = true;
  if (manager && type == "ukiwa") manager->UkiwaGet(ukiwaColor);
  gameObject().SetActive(false);
}

}  // namespace ky
