/*
 * Checks the order in which a pause and a resume reach the creature, the player, the interface
 * object and the canvas. Two probe components take the places of the creature and the interface,
 * and on each call they record how the other stages look at that moment. The order is read from
 * these snapshots: a stage that still shows its old state has not been reached yet. The record
 * goes through a global pointer, which is set only while a test body can run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/pause_listener.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game_fixture.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"

namespace ky::test {
namespace {

// What each stage of the fan-out saw of the others when it was reached.
std::vector<std::string>* g_trace = nullptr;

// Looks the objects up by name in the probe's own scene. A result reads like "creature-pause
// player-running ui-shown canvas-on".
std::string Snapshot(const char* who, Scene& s) {
  bool playerPaused = s.Find("Player")->GetComponent<Player>()->paused();
  bool uiActive = s.Find("GameUI")->activeSelf();
  bool canvasEnabled = s.Find("HUD")->GetComponent<Canvas>()->enabled();
  return std::string(who) + (playerPaused ? " player-paused" : " player-running") +
         (uiActive ? " ui-shown" : " ui-hidden") + (canvasEnabled ? " canvas-on" : " canvas-off");
}

// Stands in for the creature.
class ProbeCreature : public PauseListener {
 public:
  // There is no null check in this probe, so g_trace must be set before a pause or a resume
  // reaches it.
  void PauseButton() override { g_trace->push_back(Snapshot("creature-pause", scene())); }
  void PauseEnd() override { g_trace->push_back(Snapshot("creature-resume", scene())); }
};

// Sits on the in-game interface object.
class ProbeUI : public Component {
 public:
  void OnEnable() override {
    // The interface is already enabled while the scene loads, before SetUp sets the pointer, so
    // the check is needed here.
    if (g_trace) g_trace->push_back(Snapshot("ui-shown", scene()));
  }
  void OnDisable() override {
    if (g_trace) g_trace->push_back(Snapshot("ui-hidden", scene()));
  }
};

class PauseTest : public GameTest {
 protected:
  PauseTest() {
    // Registered in the constructor because the scene loaded in SetUp refers to these components
    // by name.
    app.registry().Register<ProbeCreature>("ProbeCreature");
    app.registry().Register<ProbeUI>("ProbeUI");
  }
  void SetUp() override {
    Load("pause");
    Frames(1);
    // Set after the first frame, so the calls made while loading stay out of the trace.
    g_trace = &trace;
  }
  // The trace member is destroyed before the base fixture, so a component disabled during the
  // later teardown must not find a pointer to it.
  void TearDown() override { g_trace = nullptr; }
  PauseScript& pause() { return Get<PauseScript>("Pause"); }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(PauseTest, TheFirstInstanceIsTheAuthorityAndTheSceneStartsPaused) {
  EXPECT_EQ(PauseScript::instance.Get(), &pause());
  EXPECT_TRUE(pause().IsPaused());
  EXPECT_TRUE(Get<Player>("Player").paused());
}

TEST_F(PauseTest, ResumeAndPauseFanOutCreatureThenPlayerThenInterfaceThenCanvas) {
  // The scene starts with the interface shown, so this first resume only
  // reaches the creature (and the player after it).
  pause().PauseEnd();
  EXPECT_EQ(Take(), Trace{"creature-resume player-paused ui-shown canvas-on"});
  pause().PauseButton();
  // The first entry has the player still running. The second has the player paused and the canvas
  // still on, so the canvas comes last.
  EXPECT_EQ(Take(), (Trace{"creature-pause player-running ui-shown canvas-on",
                           "ui-hidden player-paused ui-hidden canvas-on"}));
  EXPECT_FALSE(Get<Canvas>("HUD").enabled());
  pause().PauseEnd();
  EXPECT_EQ(Take(), (Trace{"creature-resume player-paused ui-hidden canvas-off",
                           "ui-shown player-running ui-shown canvas-off"}));
  EXPECT_TRUE(Get<Canvas>("HUD").enabled());
  EXPECT_FALSE(pause().IsPaused());
}

TEST_F(PauseTest, ASecondPauseChangesNothingAndTheFirstResumeResumesForBoth) {
  pause().PauseEnd();
  Take();
  pause().PauseButton();  // an item scan
  pause().PauseButton();  // a text box opens during it
  // Pauses are not counted up: two calls leave one paused state, and a single resume ends it.
  EXPECT_EQ(Take().size(), 2u) << "creature and interface notified once";
  pause().PauseEnd();
  EXPECT_FALSE(pause().IsPaused());
  EXPECT_FALSE(Get<Player>("Player").paused());
  Take();
  pause().PauseEnd();  // the second source's resume: the world already runs
  EXPECT_EQ(Take(), Trace{}) << "the creature's motion is not re-entered";
}

TEST_F(PauseTest, AResumeWithoutAPauseIsIgnored) {
  pause().PauseEnd();
  Take();
  pause().PauseEnd();
  EXPECT_EQ(Take(), Trace{});
  EXPECT_TRUE(Get<Canvas>("HUD").enabled());
}

TEST_F(PauseTest, AnInstanceFromAnUnloadedSceneCountsAsAbsent) {
  // Kept only to compare addresses; it must not be followed once the next scene is loaded.
  PauseScript* first = &pause();
  Load("pause");
  Frames(1);
  EXPECT_NE(PauseScript::instance.Get(), first);
  EXPECT_EQ(PauseScript::instance.Get(), &pause());
}

}  // namespace
}  // namespace ky::test
