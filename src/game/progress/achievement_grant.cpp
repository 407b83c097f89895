/*
 * Stores the earned mark before queueing the popup, so the saved value alone decides whether a
 * name is granted again.
 */
#include "game/progress/achievement_grant.h"

#include "game/progress/achievements.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

bool GrantAchievement(Engine& engine, std::string_view name) {
  PrefsStore* prefs = engine.Service<PrefsStore>();
  // A missing entry reads as 0 and passes; a stored 1 or 2 returns false with no popup.
  if (!prefs || prefs->GetInt(name, 0) > 0) return false;
  prefs->SetInt(name, 1);
  AnnounceAchievement(name);
  return true;
}

void AnnounceAchievement(std::string_view name) {
  if (Achievement* a = Achievement::instance.Get()) a->GetAchievement(name);
}

}  // namespace ky
