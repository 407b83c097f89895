/*
 * Drives the flashlight in a small scene and checks that its bar count, the light's strength and
 * cone, the bars on the screen and the stock of battery items agree. Each test stores a
 * difficulty, loads the scene and lifts the pause through Start, then changes the charge by
 * BatteryDown, by BatteryUp, which spends an item, or by letting time run. Tests that depend on
 * the level run at all three difficulties; most others use level 2, where a bar lasts ten seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/pause_script.h"
#include "game/gadgets/flashlight_script.h"
#include "game/items/item_manager.h"
#include "gadgets_fixture.h"
#include "platform/render/light.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

class FlashlightTest : public GadgetsTest {
 protected:
  // The difficulty has to be stored before the load to take effect. The frame of zero length lets
  // the scene run once without adding time to the drain.
  void Start(int difficulty) {
    prefs().SetInt("difficulty", difficulty);
    Load("flashlight");
    Frames(1, 0);
    pause().PauseEnd();  // the scene starts paused, as the game does before the opening ends
  }
  PauseScript& pause() { return Get<PauseScript>("Pause"); }
  FlashlightScript& script() { return Get<FlashlightScript>("Flashlight"); }
  Light& light() { return Get<Light>("Light"); }
  ItemManager& items() { return Get<ItemManager>("Items"); }
  Image& bar(int i) { return Get<Image>("Hud/Bar" + std::to_string(i)); }
  int BarsShown() {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += Obj("Hud/Bar" + std::to_string(i)).activeSelf();
    return n;
  }
};

// A stored level outside 0..2 (the store is a file a player can edit) is
// read as the nearest level, as every other part of the game reads it.
TEST_F(FlashlightTest, ALevelOutOfRangeIsTheNearestLevel) {
  for (auto [stored, as] : {std::pair{-3, 0}, std::pair{7, 2}}) {
    Start(as);
    // Copied as values because the second Start loads the scene again.
    const float speed = script().speed, f = script().f;
    Start(stored);
    EXPECT_FLOAT_EQ(script().speed, speed) << stored;
    EXPECT_FLOAT_EQ(script().f, f) << stored;
  }
}

// intensity by difficulty 0, 1, 2, and the cone, for 0 to 5 bars.
struct LightRow {
  int bars;
  float intensity[3];
  float angle;
};
constexpr LightRow kLight[] = {
    {0, {0, 0, 0}, 90},           {1, {1.2f, 0.8f, 0.4f}, 98},  {2, {1.4f, 1.1f, 0.8f}, 106},
    {3, {1.6f, 1.4f, 1.2f}, 114}, {4, {1.8f, 1.7f, 1.6f}, 122}, {5, {2.0f, 2.0f, 2.0f}, 130},
};

class FlashlightByLevel : public FlashlightTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlashlightByLevel, EachBarLostDimsAndNarrowsTheLightByItsLevel) {
  const int level = GetParam();
  Start(level);
  // The battery starts at five bars, so the first loss leaves four.
  for (int bars = 4; bars >= 0; --bars) {
    script().BatteryDown();
    const LightRow& row = kLight[bars];
    EXPECT_EQ(script().battery, bars);
    EXPECT_NEAR(light().intensity, row.intensity[level], 1e-5) << bars << " bars";
    EXPECT_FLOAT_EQ(light().spotAngle, row.angle) << bars << " bars";
    EXPECT_EQ(BarsShown(), bars);
  }
  script().BatteryDown();  // nothing left to lose
  EXPECT_EQ(script().battery, 0);
}

TEST_P(FlashlightByLevel, ABatteryAtNoBarsLightsTheLowestBarInRed) {
  const int level = GetParam();
  Start(level);
  for (int i = 0; i < 5; ++i) script().BatteryDown();
  // BatteryUp needs an item to spend, and the last line checks that it was taken.
  items().battery = 1;
  script().BatteryUp();
  EXPECT_EQ(script().battery, 1);
  EXPECT_TRUE(Obj("Hud/Bar0").activeSelf());
  EXPECT_EQ(bar(0).color, (Color{1, 0, 0, 1}));
  EXPECT_NEAR(light().intensity, kLight[1].intensity[level], 1e-5);
  EXPECT_EQ(items().battery, 0);
}

// A full battery lasts five bars of `speed` seconds times the level's factor.
TEST_P(FlashlightByLevel, AFullBatteryLastsFiveTimesTheLevelsSecondsPerBar) {
  const int level = GetParam();
  // This gives 20, 15 and 10 seconds a bar, so a full battery lasts 100, 75 or 50 seconds.
  const float perBar = 10 * (level == 0 ? 2.0f : level == 1 ? 1.5f : 1.0f);
  Start(level);
  // An eighth of a second is exact in binary, so the two runs add up to one bar's time without
  // rounding.
  Run(perBar - 0.125f);
  EXPECT_EQ(script().battery, 5);
  Run(0.125f);
  EXPECT_EQ(script().battery, 4);
  Run(4 * perBar);
  EXPECT_EQ(script().battery, 0);
  EXPECT_EQ(light().intensity, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, FlashlightByLevel, ::testing::Values(0, 1, 2));

TEST_F(FlashlightTest, TheBarsTakeTheColourOfTheirCountShownOrHidden) {
  Start(2);
  const Color expected[] = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0.5f, 0, 1},
                            Color{1, 0.92156863f, 0.015686275f, 1}, Color{0.5f, 1, 0, 1}, Color{0, 1, 0, 1}};
  for (int bars = 4; bars >= 0; --bars) {
    script().BatteryDown();
    // Hidden bars are recoloured too, so a bar that comes back already has the right colour. The
    // table is indexed by the count, and none and one are both red.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar(i).color, expected[bars]) << bars << " bars, bar " << i;
  }
  items().battery = 5;
  for (int bars = 1; bars <= 5; ++bars) {
    script().BatteryUp();
    // Bar 4 stays hidden until the fifth battery, so the earlier rounds check a colour that is not
    // on the screen.
    EXPECT_EQ(bar(4).color, expected[bars]) << bars << " bars";
  }
}

TEST_F(FlashlightTest, TheDrainStandsStillAtNoBars) {
  Start(2);
  script().battery = 1;
  Run(10);
  EXPECT_EQ(script().battery, 0);
  Run(30);
  EXPECT_EQ(script().time, 0) << "no time gathers without a bar to lose";
  items().battery = 1;
  script().BatteryUp();
  // The new bar gets its full ten seconds; had the 30 idle seconds been counted, it would have
  // gone at once.
  Run(9.875f);
  EXPECT_EQ(script().battery, 1);
  Run(0.125f);
  EXPECT_EQ(script().battery, 0);
}

// A text box, the menu or the game over holds the world: the light's clock
// holds with it and goes on from where it stood.
TEST_F(FlashlightTest, NothingDrainsWhileTheWorldIsPaused) {
  Start(2);
  Run(6);
  pause().PauseButton();
  Run(120);
  EXPECT_EQ(script().battery, 5) << "two minutes of a held world cost no bar";
  EXPECT_FLOAT_EQ(script().time, 6);
  pause().PauseEnd();
  // 6 seconds before the pause and 3.875 after it make 9.875, just short of the ten that cost a
  // bar.
  Run(3.875f);
  EXPECT_EQ(script().battery, 5);
  Run(0.125f);
  EXPECT_EQ(script().battery, 4) << "the bar goes ten seconds of play after the last";
}

TEST_F(FlashlightTest, AVeryLongFrameLosesOneBarAtMost) {
  Start(2);
  // 35 seconds would cover three bars, but one frame takes a single bar and the clock restarts
  // from zero instead of carrying the other 25 over.
  Frames(1, 35);
  EXPECT_EQ(script().battery, 4);
  EXPECT_EQ(script().time, 0);
}

TEST_F(FlashlightTest, ABatteryAddedKeepsTheOldScheduleForTheNextBar) {
  Start(2);
  Run(10);  // 4 bars, timer restarted
  Run(6);
  items().battery = 1;
  script().BatteryUp();
  EXPECT_EQ(script().battery, 5);
  // Adding the battery leaves the clock at 6, so 4 more seconds complete the ten.
  Run(4);
  EXPECT_EQ(script().battery, 4) << "the bar is lost ten seconds after the last, not after the battery";
}

TEST_F(FlashlightTest, ABatteryUsedIsCountedOffWithItsSoundAndTheFirstEverGrantsTheAchievement) {
  Start(2);
  // Two bars are taken off to leave room for both uses below, since a full battery refuses an
  // item.
  script().BatteryDown();
  script().BatteryDown();
  items().battery = 3;
  script().BatteryUp();
  EXPECT_EQ(items().battery, 2);
  EXPECT_EQ(Get<Text>("Hud/BatteryCount").text, "\u00D7 2");
  EXPECT_EQ(CountAudio(AudioLogEntry::Kind::Start, "unlock"), 1);
  EXPECT_EQ(prefs().GetInt("安心の光", 0), 1);
  // A value other than 1 shows whether the second use writes again: a repeated grant would put the
  // 1 back.
  prefs().SetInt("安心の光", 3);  // seen in the list since
  script().BatteryUp();
  EXPECT_EQ(items().battery, 1);
  EXPECT_EQ(prefs().GetInt("安心の光", 0), 3);
  EXPECT_EQ(script().battery, 5);
}

TEST_F(FlashlightTest, NoBatteryItemOrAFullBatteryChangesNothing) {
  Start(2);
  items().battery = 2;
  script().BatteryUp();  // full
  EXPECT_EQ(script().battery, 5);
  EXPECT_EQ(items().battery, 2);
  script().BatteryDown();
  items().battery = 0;
  // Kept to show that a refused battery leaves the light as it was at four bars.
  const float before = light().intensity;
  script().BatteryUp();  // nothing to spend
  EXPECT_EQ(script().battery, 4);
  EXPECT_EQ(light().intensity, before);
  EXPECT_FALSE(Obj("Hud/Bar4").activeSelf());
  EXPECT_EQ(CountAudio(AudioLogEntry::Kind::Start, "unlock"), 0) << "nothing spent, nothing heard";
}

}  // namespace
}  // namespace ky::test
