/*
 * Keeps the 3D stages matched to their views by checking every frame, and ties the inventory panel
 * to the game's pause.
 */
#include "game/items/item_views.h"

#include "game/core/pause_script.h"
#include "game/items/item_manager.h"
#include "platform/core/game_object.h"

namespace ky {

void ShowcaseSwitch::OnStart() { Sync(); }
void ShowcaseSwitch::OnFrame() { Sync(); }

void ShowcaseSwitch::Sync() {
  for (std::size_t i = 0; i < stages.size(); ++i) {
    GameObject* stage = stages[i];
    GameObject* view = i < views.size() ? views[i] : nullptr;
    if (!stage) continue;
    // activeInHierarchy also turns false when a parent is hidden, so closing a screen switches its
    // stages off; a stage with no view stays hidden.
    const bool shown = view && view->activeInHierarchy();
    if (stage->activeSelf() != shown) stage->SetActive(shown);
  }
}

void InventoryScreen::Open() {
  // A repeated Open must stop here: it would find the game already paused and clear paused_, and
  // Close would then not resume play.
  if (panel->activeSelf()) return;
  PauseScript* pause = PauseScript::instance.Get();
  paused_ = pause && !pause->IsPaused();
  if (paused_) pause->PauseButton();
  panel->SetActive(true);
  if (ItemManager* items = ItemManager::instance.Get()) items->ItemButton();
}

void InventoryScreen::Close() {
  if (!panel->activeSelf()) return;
  if (ItemManager* items = ItemManager::instance.Get()) items->BackButton();
  panel->SetActive(false);
  if (paused_)
    if (PauseScript* pause = PauseScript::instance.Get()) pause->PauseEnd();
  paused_ = false;
}

}  // namespace ky
