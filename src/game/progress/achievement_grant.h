// The one way the game grants an achievement: the state stored under the
// achievement's name moves from not earned (0 or less) to earned (1) and the
// scene's achievement popup announces it. A later state (announced on the
// title screen, seen in the list) is never pulled back.
#pragma once
#include <string_view>

namespace ky {

class Engine;

// Grants `name` when its stored state is 0 or less; returns true if it did.
// A name the achievement table lacks is still stored, only not announced.
bool GrantAchievement(Engine& engine, std::string_view name);
// Queues the announcement of `name` on the current scene's achievement popup
// (nothing when the scene has none). For grants written without the guard.
void AnnounceAchievement(std::string_view name);

}  // namespace ky
