// Plays the real game scene headless, as the program loads it by name, with
// progress kept in memory and the shared random generator seeded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>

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
#include "testutil/game_test.h"

namespace ky::test {

class MainSceneTest : public HeadlessGameTest {
 protected:
  static AppOptions JapaneseOptions() {
    AppOptions o = Options();
    o.lang = "ja";
    return o;
  }
  MainSceneTest() : HeadlessGameTest(JapaneseOptions()) {}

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

  Creature* creature = nullptr;
  Player* player = nullptr;
};

}  // namespace ky::test
