#include "game/items/random_script.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace ky {

namespace {
// The red group has one point more than the blue: its last number is fixed.
constexpr int kRedEnd = 33;
}  // namespace

void RandomScript::OnStart() {
  numbers.clear();
  for (int p = start; p <= end; ++p) numbers.push_back(p);
  Place(items, numbers, "Blue");
  redNumbers.clear();
  for (int p = start; p <= kRedEnd; ++p) redNumbers.push_back(p);
  Place(redItems, redNumbers, "Red");
}

void RandomScript::Place(const std::vector<GameObject*>& group, std::vector<int>& pool, const char* prefix) {
  GameObject& parent = spawnPoints ? *spawnPoints : gameObject();
  for (int n = 0; n < count && !pool.empty(); ++n) {
    const int k = engine().random().Range(0, static_cast<int>(pool.size()));
    const std::string name = std::string(prefix) + " (" + std::to_string(pool[k]) + ")";
    pool.erase(pool.begin() + k);
    GameObject* point = parent.FindChild(name);
    GameObject* item = n < static_cast<int>(group.size()) ? group[n] : nullptr;
    if (!point) {
      // The scene checker holds every shipped level to its points; this
      // is a hand-made scene that lacks one.
      engine().log().Error("RandomScript: '" + parent.path() + "' has no spawn point '" + name + "'");
      continue;
    }
    if (!item) continue;
    item->transform().SetPosition(point->transform().position());
    item->transform().SetRotation(point->transform().rotation());
  }
}

}  // namespace ky
