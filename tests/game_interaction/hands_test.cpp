// The player's hands on a small stage: a view object at eye height with
// targets all around it, one per direction, so that turning the view aims
// at one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testutil/game_test.h"
#include "app_modules.h"
#include "game/creature/creature.h"
#include "game/interaction/door.h"
#include "game/interaction/goishi.h"
#include "game/interaction/interact_manager.h"
#include "game/interaction/slide_door.h"
#include "game/items/item.h"
#include "game/story/fade.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphic.h"

namespace ky {
namespace {

// Where each target stands, as the view's turn.
constexpr float kDoor = 0, kCandy = 45, kWallBeforeSlide = 90, kTv = 135, kFarDoor = 180, kEnemy = 225,
                kPebbles = 270;

// Each test starts from a freshly loaded stage with an empty audio log, so the sound counts below
// start from zero. Loops over several cases call SetUp again to get the stage back as it was. That
// also replaces hands, so any setting on it has to be made after the call.
class HandsTest : public test::HeadlessGameTest {
 protected:
  void SetUp() override {
    LoadTestScene("game_interaction/scenes/hands.json");
    Frames(1);
    hands = Find("View")->GetComponent<InteractManager>();
    ASSERT_NE(hands, nullptr);
    audio().ClearLog();
  }
  GameObject* Find(const char* path) { return engine.scene()->Find(path); }
  bool Shown(const char* path) { return Find(path)->activeInHierarchy(); }
  // Turns the view and lets one frame's check run.
  void Aim(float yaw) {
    // Pitch and roll are set to zero along with the turn, so a test that looks up or down has to
    // set the angles itself. The frame is needed because the prompt, crosshair and enemy check are
    // read after it has run.
    hands->transform().SetEulerAngles(Vec3(0, yaw, 0));
    Frames(1);
  }
  Color CrosshairColor() { return Get<Image>("Hud/Crosshair").color; }
  // Arms the player through the pebbles and not the stone itself, so it also works when the stone
  // is hidden after an earlier throw. It leaves the view turned to 270 degrees, and the tests aim
  // again before they go on. A failed assertion here returns from this helper only.
  void PickUpTheStone() {
    Aim(kPebbles);
    hands->HandButton();
    // interact is false while the stone is held and true again once it is thrown.
    ASSERT_FALSE(hands->interact);
  }
  Rigidbody& stone() { return Get<Rigidbody>("Stone"); }

  InteractManager* hands = nullptr;
};

// ---------------------------------------------------------------- the prompt

struct PromptCase {
  // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  float yaw;
  bool prompt;
};

// WithParamInterface adds the parameter without a second testing::Test base, which HandsTest
// already brings.
class PromptTest : public HandsTest, public testing::WithParamInterface<PromptCase> {};

// The nearest hit within reach decides, and the crosshair is shown exactly
// when the prompt is not.
TEST_P(PromptTest, ShowsForAUsableTagWithinReachOnly) {
  Aim(GetParam().yaw);
  EXPECT_EQ(Shown("Hud/Prompt"), GetParam().prompt);
  EXPECT_EQ(Shown("Hud/Crosshair"), !GetParam().prompt);
}

// The prompt goes by tag, reach and line of sight, not by whether a press would do anything: the
// television without its component still gets one. At 315 degrees there is no target.
INSTANTIATE_TEST_SUITE_P(
    Targets, PromptTest,
    testing::Values(PromptCase{"Door", kDoor, true}, PromptCase{"Item", kCandy, true},
                    PromptCase{"TvWithoutItsComponent", kTv, true}, PromptCase{"StoneTag", kPebbles, true},
                    PromptCase{"UntaggedWallBeforeASlidingDoor", kWallBeforeSlide, false},
                    PromptCase{"DoorBeyondReach", kFarDoor, false}, PromptCase{"EnemyIsNotUsable", kEnemy, false},
                    PromptCase{"Nothing", 315, false}),
    [](const testing::TestParamInfo<PromptCase>& p) { return std::string(p.param.name); });

TEST_F(HandsTest, PromptGoesAwayWhenTheAimLeavesTheTarget) {
  Aim(kDoor);
  ASSERT_TRUE(Shown("Hud/Prompt"));
  Aim(315);
  EXPECT_FALSE(Shown("Hud/Prompt"));
  EXPECT_TRUE(Shown("Hud/Crosshair"));
}

// ---------------------------------------------------------------- the hand button

TEST_F(HandsTest, HandButtonUsesTheAimedAtObjectAndHidesThePrompt) {
  auto& door = Get<Door>("Door");
  Aim(kDoor);
  hands->HandButton();
  EXPECT_TRUE(door.isOpen);
  EXPECT_FALSE(Shown("Hud/Prompt"));
  EXPECT_TRUE(Shown("Hud/Crosshair"));
  // Runs another frame between the two presses, so the second one meets a fresh check of the same
  // door.
  Aim(kDoor);
  hands->HandButton();
  EXPECT_FALSE(door.isOpen) << "a second press closes it again";

  auto& candy = Get<Item>("Candy");
  Aim(kCandy);
  hands->HandButton();
  EXPECT_TRUE(candy.get);
  EXPECT_FALSE(Shown("Candy")) << "the item was taken";
}

TEST_F(HandsTest, HandButtonDoesNothingBeyondReachBehindAWallOrOnAnObjectWithoutItsComponent) {
  Aim(kFarDoor);
  hands->HandButton();
  EXPECT_FALSE(Get<Door>("FarDoor").isOpen);
  Aim(kWallBeforeSlide);
  hands->HandButton();
  EXPECT_FALSE(Get<SlideDoor>("Slide").isOpen) << "the wall in front takes the ray";
  // The tag is enough for the prompt, but the press finds nothing to use. It just hides the
  // prompt: the hands stay free and neither clip plays.
  Aim(kTv);
  ASSERT_TRUE(Shown("Hud/Prompt"));
  hands->HandButton();
  EXPECT_FALSE(Shown("Hud/Prompt"));
  EXPECT_TRUE(hands->interact);
  EXPECT_TRUE(Played("slide_door").empty());
  EXPECT_TRUE(Played("item_pickup").empty());
}

// ---------------------------------------------------------------- the stone

TEST_F(HandsTest, AnyStoneTaggedObjectArmsThePlayerWithTheOneStone) {
  // Makes sure the stone is visible first, or finding it hidden after the press would prove
  // nothing.
  ASSERT_TRUE(Shown("Stone"));
  Aim(kPebbles);
  hands->HandButton();
  EXPECT_FALSE(hands->interact);
  EXPECT_EQ(Played("item_pickup").size(), 1u) << "clip 3 is the pickup sound";
  EXPECT_FALSE(Shown("Stone")) << "the stone is taken from where it lies";
  EXPECT_TRUE(Shown("Pebbles")) << "the object used is left alone";
  EXPECT_TRUE(Shown("Hud/Throw"));
  EXPECT_FALSE(Shown("Hud/Prompt"));
  EXPECT_TRUE(Shown("Hud/Crosshair"));
}

TEST_F(HandsTest, WhileHoldingTheStoneThePromptStaysHiddenButTheHandStillWorks) {
  PickUpTheStone();
  auto& door = Get<Door>("Door");
  Aim(kDoor);
  EXPECT_FALSE(Shown("Hud/Prompt")) << "no prompt in throw mode";
  hands->HandButton();
  EXPECT_TRUE(door.isOpen);
  EXPECT_FALSE(hands->interact);

  // Drops the first pickup's sound, so the count of one below belongs to the second pickup alone.
  audio().ClearLog();
  Aim(kPebbles);
  hands->HandButton();
  EXPECT_EQ(Played("item_pickup").size(), 1u) << "picking up again sounds again";
  EXPECT_FALSE(hands->interact);
  EXPECT_TRUE(Shown("Hud/Throw"));
}

TEST_F(HandsTest, CrosshairTurnsYellowOnlyWhileTheCreatureIsInRange) {
  Aim(kEnemy);
  EXPECT_FALSE(hands->hitEnemy) << "hands free, there is no enemy check";
  PickUpTheStone();
  Aim(kEnemy);
  EXPECT_TRUE(hands->hitEnemy);
  // Yellow here is 235/255 green and 4/255 blue at full red. White has full red too, so the later
  // check for white needs to look at green and blue only.
  const Color c = CrosshairColor();
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0.92156863f);
  EXPECT_FLOAT_EQ(c.b, 0.015686275f);
  EXPECT_FLOAT_EQ(c.a, 1);
  hands->throwRange = 4;  // the creature stands about 5 away
  Aim(kEnemy);
  EXPECT_FALSE(hands->hitEnemy);
  // Puts the creature back in range, so that the next check fails to find it because of the aim
  // and not the distance.
  hands->throwRange = 10;
  Aim(kDoor);
  EXPECT_FALSE(hands->hitEnemy);
  EXPECT_EQ(CrosshairColor().g, 1);
  EXPECT_EQ(CrosshairColor().b, 1);
}

TEST_F(HandsTest, ThrowSpawnsTheStoneAtPosTurnedWithTheViewAndLaunchesItAlongVec) {
  // Starts the creature unpaused, so the check at the end can tell that this throw did not stop
  // it.
  Get<Creature>("Enemy").pause = false;
  PickUpTheStone();
  hands->transform().SetPosition(Vec3(2, 1.5f, 3));
  Aim(90);  // forward is +X, right is -Z
  audio().ClearLog();
  hands->ThrowGoishi();
  EXPECT_TRUE(hands->interact);
  EXPECT_FALSE(Shown("Hud/Throw"));
  ASSERT_TRUE(Shown("Stone"));
  // The stone appears 0.3 ahead of the view and 0.2 below it. Facing +X from (2, 1.5, 3), that
  // gives (2.3, 1.3, 3).
  const Vec3 p = stone().transform().position();
  EXPECT_NEAR(p.x, 2.3f, 1e-5);
  EXPECT_NEAR(p.y, 1.3f, 1e-5);
  EXPECT_NEAR(p.z, 3.0f, 1e-5);
  // At a pitch of 90 degrees, yaw and roll turn about the same axis, so only x has a definite
  // value to check.
  const Vec3 e = stone().transform().eulerAngles();
  EXPECT_NEAR(e.x, 90, 1e-3);
  EXPECT_FALSE(Shown("Stone/Mark"));
  EXPECT_FALSE(Shown("Stone/Glimmer"));

  auto& world = *engine.scene()->GetSystem<PhysicsWorld>();
  // A frame need not contain a physics step, so frames run until the count moves. The speed is
  // then read after the first step: gravity has added 9.81 * 0.02, about 0.196 downwards, and a
  // second step would already miss the tolerance.
  const auto steps = world.stepCount();
  while (world.stepCount() == steps) Frames(1);
  const Vec3 v = stone().velocity();
  EXPECT_NEAR(v.x, 5, 0.01) << "vec (0, 0, 2) is normalised, then times speed";
  EXPECT_NEAR(v.z, 0, 0.01);
  EXPECT_NEAR(v.y, -9.81f * 0.02f, 0.01) << "gravity only";
  EXPECT_FALSE(Shown("Hud/Flash")) << "a white crosshair only throws";
  EXPECT_FALSE(Get<Creature>("Enemy").pause);
  EXPECT_EQ(app.prefs().GetInt(std::string(InteractManager::kScareAchievement), 0), 0);
}

// A pickup near the crosshair is the hand's even when the ray passes it by:
// within the cone and reach, in plain view, the one nearest the crosshair.
TEST_F(HandsTest, APickupWithinTheConeRoundTheCrosshairIsTheHands) {
  // Each case leaves one reason for its outcome. The item behind the wall is about 9 degrees off
  // the crosshair and 1.3 away, so it passes both cone and reach and only the wall stops it. The
  // one beyond reach is 5 degrees off but about 2.26 away, against 1.5 for the items that are
  // taken.
  struct Case {
    const char* name;
    float cone, yaw;
    Vec3 candyAt;
    bool taken;
  } cases[] = {
      {"on the crosshair", 12, kCandy, {1.06f, 1.6f, 1.06f}, true},
      {"11 degrees off", 12, kCandy + 11, {1.06f, 1.6f, 1.06f}, true},
      {"20 degrees off", 12, kCandy + 20, {1.06f, 1.6f, 1.06f}, false},
      {"11 degrees off, no cone", 0, kCandy + 11, {1.06f, 1.6f, 1.06f}, false},
      {"at the feet, looked down at", 12, kCandy, {0.45f, 0.1f, 0.6f}, true},
      {"behind the wall", 12, kWallBeforeSlide, {1.3f, 1.6f, 0.2f}, false},
      {"beyond reach", 12, kCandy + 5, {1.6f, 1.6f, 1.6f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back a candy that the previous case took, and has to come before pickCone is set on
    // the new hands.
    SetUp();
    hands->pickCone = c.cone;
    Find("Candy")->transform().SetPosition(c.candyAt);
    const bool down = c.candyAt.y < 1;
    // Sets the angles directly because Aim would level the view, and the item at the feet needs a
    // pitch of 65 degrees.
    hands->transform().SetEulerAngles(Vec3(down ? 65 : 0, c.yaw, 0));
    Frames(1);
    EXPECT_EQ(Shown("Hud/Prompt"), c.taken);
    // Compares with the candy and not with null, since a refused pickup says nothing about what
    // else the aim may return.
    EXPECT_EQ(hands->AimToUse() == Find("Candy"), c.taken);
    hands->HandButton();
    EXPECT_EQ(!Find("Candy")->activeSelf(), c.taken);
  }
}

// Holding the stone, a wall within the clearance takes no throw: the stone
// stays in the hand. Farther off, or at the creature, it flies.
TEST_F(HandsTest, NoThrowAtAWallWithinAMetre) {
  struct Case {
    const char* name;
    float yaw;
    bool thrown;
  } cases[] = {{"the wall at 0.95 m", kWallBeforeSlide, false}, {"the door at 1.4 m", kDoor, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    hands->throwClearance = 1;
    PickUpTheStone();
    Aim(c.yaw);
    // ThrowClear is asked before the throw and has to agree with what ThrowGoishi then does. A
    // refused throw leaves interact false, the throw button on show and the stone hidden.
    EXPECT_EQ(hands->ThrowClear(), c.thrown);
    hands->ThrowGoishi();
    EXPECT_EQ(hands->interact, c.thrown);
    EXPECT_EQ(Shown("Hud/Throw"), !c.thrown);
    EXPECT_EQ(Shown("Stone"), c.thrown);
  }
}

TEST_F(HandsTest, WithVecAtZeroTheStoneDropsAtItsSpawnPoint) {
  // A zero vector has no direction to normalise. If the division by its length got through, the
  // position would turn into NaN and the comparisons below would fail.
  hands->vec = Vec3(0);
  PickUpTheStone();
  Aim(0);
  hands->ThrowGoishi();
  const Vec3 spawn = stone().transform().position();
  Frames(30);
  const Vec3 p = stone().transform().position();
  EXPECT_NEAR(p.x, spawn.x, 1e-3);
  EXPECT_NEAR(p.z, spawn.z, 1e-3);
  EXPECT_LT(p.y, spawn.y - 0.5f);
}

// The scare is decided by the crosshair when the throw starts; where the
// stone flies does not matter. The achievement comes with the first one.
TEST_F(HandsTest, AThrowOnAYellowCrosshairScaresTheCreatureAndTheWhiteOutSendsItAway) {
  auto& creature = Get<Creature>("Enemy");
  auto& flash = Get<Fade>("Hud/Flash");
  creature.pause = false;
  PickUpTheStone();
  Aim(kEnemy);
  ASSERT_TRUE(hands->hitEnemy);
  // The view still points at the creature, so the crosshair stays yellow although the stone itself
  // goes down.
  hands->vec = Vec3(0, -1, 0);  // straight at the floor: a miss
  hands->ThrowGoishi();
  EXPECT_TRUE(creature.pause) << "stopped where it stands";
  EXPECT_TRUE(Shown("Hud/Flash"));
  EXPECT_EQ(app.prefs().GetInt(std::string(InteractManager::kScareAchievement), 0), 1);

  // Called directly, so the test need not wait for the flash to run its course.
  hands->WhiteOut();
  EXPECT_FALSE(creature.pause) << "back on its patrol";
  EXPECT_FALSE(Shown("Stone")) << "the stone is gone after a scare";
  EXPECT_TRUE(flash.fadeOut);

  // A later scare leaves the achievement as it is.
  app.prefs().SetInt(std::string(InteractManager::kScareAchievement), 2);
  // The scare hid the stone, yet it can be picked up again through the pebbles. The stored 2 would
  // drop to 1 if a later scare wrote the achievement again.
  PickUpTheStone();
  Aim(kEnemy);
  hands->ThrowGoishi();
  EXPECT_TRUE(creature.pause);
  EXPECT_EQ(app.prefs().GetInt(std::string(InteractManager::kScareAchievement), 0), 2);
}

// ---------------------------------------------------------------- Goishi

TEST_F(HandsTest, EveryBounceClacksAtTheSettingsVolumeAndTheMarkersShowOnlyAtRest) {
  app.prefs().SetFloat("se", 0.25f);
  // Without tumbling the marker's own turn (30 degrees) shows the levelling.
  stone().freezeRotation = true;
  // Turns the marker on and then switches the stone off and on, so that hiding the markers must
  // come from the stone being shown again and not from how the scene was set up.
  Find("Stone/Mark")->SetActive(true);
  Find("Stone")->SetActive(false);
  Find("Stone")->transform().SetPosition(Vec3(0, 1.2f, -1));
  Find("Stone")->SetActive(true);
  EXPECT_FALSE(Shown("Stone/Mark")) << "shown again, the stone hides its markers";
  int bounces = 0;
  // Stops after 480 frames if the stone never settles; the assertion after the loop reports that.
  for (int i = 0; i < 8 * 60 && !stone().IsSleeping(); ++i) {
    Frames(1);
    // Asks again after the frame, because the stone may have fallen asleep during it and the
    // markers may then show.
    if (!stone().IsSleeping()) {
      EXPECT_FALSE(Shown("Stone/Mark") || Shown("Stone/Glimmer"));
    }
    bounces = static_cast<int>(Played("stone_impact").size());
  }
  ASSERT_TRUE(stone().IsSleeping()) << "the stone never came to rest";
  EXPECT_GE(bounces, 2) << "each contact sounds";
  for (const auto& e : Played("stone_impact")) {
    EXPECT_TRUE(e.oneShot);
    // With the setting at 0.25 the volume is 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(e.volume, 0.8f * 0.25f) << "vol times the setting, no doubling";
  }
  // Gives the stone a frame at rest in which to show its markers.
  Frames(1);
  EXPECT_TRUE(Shown("Stone/Mark"));
  EXPECT_TRUE(Shown("Stone/Glimmer"));
  // For a turn by an angle, |w| is the cosine of half of it: 1 when level, but about 0.966 if the
  // marker's own 30 degrees were left. The sign is dropped because q and -q are the same turn.
  const Quat q = Find("Stone/Mark")->transform().rotation();
  EXPECT_NEAR(std::abs(q.w), 1, 1e-5) << "the marker lies level";
}

}  // namespace
}  // namespace ky
