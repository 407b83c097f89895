// A small facility for the creature's scene tests: a floor with the 23
// waypoints and 6 room markers, the player (a kinematic body with its camera),
// the pause authority, the achievement popup, the music objects, the
// game-over canvas with its retry button, and the creature with its model,
// eye, detection sphere and path-finding agent. A wall and a door wait hidden
// in front of the creature for the tests that need them.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/core/pause_script.h"
#include "game/creature/creature.h"
#include "game/progress/achievements.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphic.h"
#include "testutil/game_test.h"

namespace ky::test {

// A spot inside each room (0-6) of the fixture's layout.
inline const Vec3 kRoomSpot[7] = {{0, 0, -10}, {25, 0, -25}, {-34, 0, -34}, {18, 0, 18},
                                  {-10, 0, 15}, {34, 0, 34}, {0, 0, 34}};

class CreatureTest : public HeadlessGameTest {
 protected:
  // Loads the fixture scene; `beforeLoad` may set prefs or the seed first,
  // and `edit` may rewrite the scene's text before it is read.
  void Load(const std::function<void()>& beforeLoad = {}, const std::function<void(std::string&)>& edit = {}) {
    if (beforeLoad) beforeLoad();
    const std::string path = std::string(KURAYAMI_SOURCE_DIR) + "/tests/game_creature/scenes/creature.json";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << path;
    if (edit) edit(text);
    auto scene = LoadSceneText(engine, text, "creature", path);
    ASSERT_TRUE(scene) << scene.error();
    engine.SetScene(std::move(scene.value()));
    c = Find("Creature")->GetComponent<Creature>();
    ASSERT_NE(c, nullptr);
    pauseScript = Find("Pause")->GetComponent<PauseScript>();
    Frames(1);
  }
  void SetUp() override { Load(); }

  // The creature stands still (both speeds 0) facing +Z at its start.
  void HoldCreatureStill() {
    c->speed[0] = 0;
    c->speed[1] = 0;
  }
  // Puts the player's feet at `p` (a teleport of its kinematic body).
  void PutPlayer(Vec3 p) { Find("Player")->transform().SetPosition(p); }
  // Puts the player `ahead` units in front of the creature's eye and `side`
  // units to its right, at the same height.
  void PutPlayerRelative(float ahead, float side = 0) {
    Vec3 at = c->transform().position() + Vec3(side, 0, ahead);
    PutPlayer(at);
  }
  Vec3 Waypoint(int i) const { return Find(("Waypoints/" + std::to_string(i)).c_str())->transform().position(); }
  Vec3 CreaturePos() const { return c->transform().position(); }
  float HorizontalDistance(Vec3 a, Vec3 b) const { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

  // The world's first PauseEnd, as the opening's end gives it.
  void StartPlay() {
    pauseScript->PauseEnd();
    Frames(1);
  }

  NavAgent& agent() const { return *c->gameObject().GetComponent<NavAgent>(); }
  Animator& model() const { return Get<Animator>("Creature/Creature"); }
  AudioSource& footStep() const { return *c->footStep; }
  AudioSource& chaseMusic() const { return Get<AudioSource>("ChaseBGM"); }
  Image& filter() const { return Get<Image>("Hud/Filter"); }
  int StartsOf(std::string_view clip) const {
    int n = 0;
    for (const auto& e : audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip == clip) ++n;
    return n;
  }
  // Whether the achievement popup has `name` queued.
  bool Announced(std::string_view name) const {
    const auto& a = Get<Achievements>("Achievements");
    for (int row : a.queue())
      if (a._name[static_cast<std::size_t>(row)] == name) return true;
    return false;
  }

  Creature* c = nullptr;
  PauseScript* pauseScript = nullptr;
};

}  // namespace ky::test
