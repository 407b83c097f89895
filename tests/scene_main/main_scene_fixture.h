// Plays the real game scene headless, as the program loads it by name, with
// progress kept in memory and the shared random generator seeded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace ky::test {

inline constexpr float kDt = 1.0f / 60;

class MainSceneTest : public testing::Test {
 protected:
  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.headless = true;
    o.lang = "ja";
    return o;
  }

  void Load(std::uint64_t seed = 7) {
    engine.random().Reseed(seed);
    Status s = engine.LoadScene("MainScene");
    ASSERT_TRUE(s.ok()) << s.error();
    creature = Find("Enemy")->GetComponent<Creature>();
    player = Find("Player")->GetComponent<Player>();
    ASSERT_NE(creature, nullptr);
    // The tests stage the creature's rules at once; the first hunt's grace
    // has a test of its own, which puts it back.
    shippedGrace = creature->huntGrace;
    creature->huntGrace = 0;
    ASSERT_NE(player, nullptr);
  }
  void SetUp() override { Load(); }

  GameObject* Find(const std::string& path) const { return engine.scene()->Find(path); }
  template <class T>
  T& Get(const std::string& path) const {
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o->GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  bool Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine.Frame(dt).ok());
  }
  void Seconds(float s, float dt = kDt) { Frames(static_cast<int>(s / dt + 0.5f), dt); }
  // Runs frames until `done` holds, at most `maxSeconds`; false if it never did.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds, float dt = kDt) {
    for (int i = 0; i < static_cast<int>(maxSeconds / dt); ++i) {
      if (done()) return true;
      if (!engine.Frame(dt).ok()) return false;
    }
    return done();
  }
  // Presses a shown button as a tap would; false if it is not on screen.
  bool Press(const std::string& path) {
    if (!Shown(path)) return false;
    Get<Button>(path).Press();
    return true;
  }

  bool Paused() const { return PauseScript::instance.Get() && PauseScript::instance->pause; }
  float shippedGrace = 0;  // the scene's first-hunt grace

  // Plays the opening to its end: taps "next" under every line, or with
  // `skip` taps the skip control whenever it is shown. True once the
  // player has control.
  bool PlayOpening(bool skip, float maxSeconds = 240) {
    return RunUntil(
        [&] {
          if (!Paused()) return true;
          if (skip && Press("Story/Skip")) return false;
          Press("Story/Next");
          return false;
        },
        maxSeconds);
  }
  void StartPlay() { ASSERT_TRUE(PlayOpening(true)) << "the opening never handed over control"; }

  Vec3 Waypoint(int i) const { return Find("Level/Waypoints/P" + std::to_string(i))->transform().position(); }
  NavAgent& agent() const { return *creature->gameObject().GetComponent<NavAgent>(); }
  Vec3 CreaturePos() const { return creature->transform().position(); }
  static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
  // Moves the player's body (a teleport the physics picks up).
  void PutPlayer(Vec3 p) { player->transform().SetPosition(p); }
  // Moves the creature on its mesh.
  void PutCreature(Vec3 p) { ASSERT_TRUE(agent().Warp(p)) << "not on the navigation mesh"; }
  EventSystem& events() { return EventSystem::Of(*engine.scene()); }

  CaptureLog log;
  App app{log, Options()};
  Engine& engine = app.engine();
  Creature* creature = nullptr;
  Player* player = nullptr;
};

}  // namespace ky::test
