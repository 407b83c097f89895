/*
 * Checks the movable fixtures of a room in one small scene: sliding and hinged doors, a double
 * door, a shower curtain and a dishwasher. A call such as Interact, Open or Creature flips the
 * fixture's open state at once, while the movement follows over the next frames, either as a fixed
 * step per frame or through an animator. The tests therefore look at the state right after the
 * call and at positions, weights and animator states only after running frames. Sounds are checked
 * through the audio log, which is emptied before each test starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "testutil/game_test.h"
#include "app_modules.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_loader.h"

namespace ky {
namespace {

class FixturesTest : public test::HeadlessGameTest {
 protected:
  void SetUp() override {
    LoadTestScene("game_interaction/scenes/fixtures.json");
    Frames(1);
    // Cleared after the first frame, so that whatever sounded while the scene started up doesn't
    // enter the counts below.
    audio().ClearLog();
  }
};

TEST_F(FixturesTest, SlidingDoorStepsAFixedAmountPerFrameAndStopsExactlyAtItsBounds) {
  auto& door = Get<SlideDoor>("Slide");
  Transform& t = door.transform();
  door.Interact();
  EXPECT_TRUE(door.IsOpen());
  // 0.3 per frame whatever the frame time: a long frame moves no farther.
  ASSERT_TRUE(engine.Frame(0.5f).ok());
  EXPECT_FLOAT_EQ(t.localPosition().x, 5.3f);
  // From 5.3 the door goes to 5.6 and 5.9; a full third step would give 6.2, so it is cut to 6.0.
  Frames(3);
  EXPECT_FLOAT_EQ(t.localPosition().x, 6.0f) << "the last step stops at maxPos";
  Frames(2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 6.0f);
  EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f);

  // A toggle in mid-travel reverses from where the door is.
  door.Interact();
  // Two steps back from 6.0: 5.7, then 5.4. The next toggle adds one step from there, giving 5.7
  // again rather than restarting at a bound.
  Frames(2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 5.4f);
  door.Interact();
  Frames(1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 5.7f);
  EXPECT_EQ(Played("slide_door").size(), 3u) << "each toggle sounds";
}

TEST_F(FixturesTest, SpeedBeyondTheTravelReachesEachBoundInOneFrame) {
  auto& door = Get<SlideDoor>("Slide");
  // The travel from 5 to 6 is only 1, so a step of 10 overshoots at once in either direction. The
  // comparisons are exact because the bound itself must be stored, not a sum that comes near it.
  door.speed = 10;
  door.Open();
  Frames(1);
  EXPECT_EQ(door.transform().localPosition().x, 6.0f);
  door.Close();
  Frames(1);
  EXPECT_EQ(door.transform().localPosition().x, 5.0f);
}

TEST_F(FixturesTest, FixtureSoundIsBaseVolumeTimesSettingTimesTwo) {
  auto& door = Get<SlideDoor>("Slide");
  auto& source = *door.gameObject().GetComponent<AudioSource>();
  // 0.8 * 0.5 * 2 = 0.8 here; with the setting at 0.25 the same formula gives 0.8 * 0.25 * 2 =
  // 0.4.
  door.Open();  // the default setting 0.5 gives the source's own level
  EXPECT_FLOAT_EQ(source.volume, 0.8f);
  app.prefs().SetFloat("se", 0.25f);  // read again at every play
  door.Close();
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  auto plays = Played("slide_door");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_TRUE(plays[0].oneShot);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
}

TEST_F(FixturesTest, CreatureOpensOnlyWhatIsClosedAndNeverCloses) {
  auto& slide = Get<SlideDoor>("Slide");
  auto& curtain = Get<ShowerCurtain>("Curtain");
  auto& door = Get<Door>("Door");
  auto& leaf = Get<DoubleDoor>("LeafL");
  // No frame runs in this test, so it sees just what the calls do at once. The hinged doors sound
  // from an animation event on a later frame, which is why only the sliding door and the curtain
  // are counted.
  slide.Creature();
  curtain.Creature();
  door.Creature();
  leaf.Creature();
  EXPECT_TRUE(slide.IsOpen() && curtain.IsOpen() && door.IsOpen() && leaf.IsOpen());
  EXPECT_EQ(Played("slide_door").size(), 1u);
  EXPECT_EQ(Played("shower_curtain").size(), 1u);
  // Emptied between the rounds, so that the check at the end sees the second round alone.
  audio().ClearLog();
  slide.Creature();
  curtain.Creature();
  door.Creature();
  leaf.Creature();
  EXPECT_TRUE(slide.IsOpen() && curtain.IsOpen() && door.IsOpen() && leaf.IsOpen());
  EXPECT_TRUE(audio().log().empty()) << "an open fixture makes no sound for the creature";
}

TEST_F(FixturesTest, DoorAnimatesCarvesBackOnAtTheEndOfOpeningAndStopsCarvingAtOnceOnClose) {
  auto& door = Get<Door>("Door");
  auto& anim = *door.gameObject().GetComponent<Animator>();
  auto& obstacle = *door.gameObject().GetComponent<NavObstacle>();
  door.InteractDoor();
  EXPECT_TRUE(door.isOpen);
  // isOpen changes inside the call, but the animator needs a frame to enter the new state and fire
  // its sound event.
  Frames(1);
  EXPECT_TRUE(anim.IsInState("Open"));
  EXPECT_EQ(Played("door_open").size(), 1u) << "DoorSE.Open from the animation's event";
  EXPECT_FLOAT_EQ(Played("door_open")[0].volume, 0.6f);

  // This second use comes one frame into the opening, so the door must also accept being closed
  // while it is still moving.
  door.InteractDoor();
  EXPECT_FALSE(door.isOpen);
  EXPECT_FALSE(obstacle.carving) << "closing stops carving at once";
  Frames(1);
  EXPECT_TRUE(anim.IsInState("Close"));
  EXPECT_EQ(Played("door_close").size(), 1u);

  door.Open();
  // Carving waits for the end of the opening animation, so enough frames must pass for its last
  // event to fire.
  Frames(40);
  EXPECT_TRUE(obstacle.carving) << "the opening animation's last event carves again";
}

TEST_F(FixturesTest, EitherLeafOfADoubleDoorMovesBothAndCloseStopsBothCarvings) {
  auto& left = Get<DoubleDoor>("LeafL");
  auto& right = Get<DoubleDoor>("LeafR");
  auto& la = *left.gameObject().GetComponent<Animator>();
  auto& ra = *right.gameObject().GetComponent<Animator>();
  // Opened through the right leaf and closed through the left, so the link between the leaves is
  // tested in both directions.
  right.InteractDoor();
  EXPECT_TRUE(left.isOpen && right.isOpen);
  Frames(1);
  EXPECT_TRUE(la.IsInState("Open") && ra.IsInState("Open"));
  left.Close();
  EXPECT_FALSE(left.isOpen || right.isOpen);
  EXPECT_FALSE(left.gameObject().GetComponent<NavObstacle>()->carving);
  EXPECT_FALSE(right.gameObject().GetComponent<NavObstacle>()->carving);
  Frames(1);
  EXPECT_TRUE(la.IsInState("Close") && ra.IsInState("Close"));
  right.CarveOn();
  EXPECT_TRUE(right.gameObject().GetComponent<NavObstacle>()->carving);
  EXPECT_FALSE(left.gameObject().GetComponent<NavObstacle>()->carving) << "CarveOn is per leaf";
}

TEST_F(FixturesTest, CurtainStepsPerFrameOvershootsUnclampedAndItsColliderFollows) {
  auto& curtain = Get<ShowerCurtain>("Curtain");
  auto& mesh = *curtain.gameObject().GetComponent<SkinnedMeshRenderer>();
  auto& box = *curtain.gameObject().GetComponent<BoxCollider>();
  ASSERT_GT(mesh.blendShapeCount(), 0);
  curtain.Interact();
  ASSERT_TRUE(engine.Frame(0.5f).ok());  // not scaled by frame time
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 30);
  // The weight goes 30, 60, 90, 120. At 90 the curtain is not yet past 100, so it takes one more
  // whole step, and nothing pulls it back afterwards.
  Frames(3);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 120) << "30 does not divide 100: the last step passes it";
  Frames(2);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 120);
  // The box is worked out from the weight: at 120 its centre is 0.00432 and its width 0.01 -
  // 0.00888 = 0.00112, still positive despite the overshoot. Only X follows the curtain; the Y
  // values stay as they were.
  EXPECT_NEAR(box.center.x, 0.000036f * 120, 1e-9);
  EXPECT_NEAR(box.size.x, 0.01f - 0.000074f * 120, 1e-9);
  EXPECT_FLOAT_EQ(box.center.y, 1.0f);
  EXPECT_FLOAT_EQ(box.size.y, 2.0f);

  // Toggling back mid-way reverses from the current weight; the other side
  // gathers to negative X.
  curtain.isBoy = true;
  // isBoy flips the sign of the centre offset alone and is read while the curtain moves, so
  // setting it just before the toggle is enough.
  curtain.Interact();
  Frames(1);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 90);
  EXPECT_NEAR(box.center.x, -0.000036f * 90, 1e-9);
  curtain.Interact();
  Frames(1);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 120);
  // From 120 in steps of 25 the weight goes 95, 70, 45, 20, -5 and stops there, so the remaining
  // five frames change nothing.
  curtain.speed = 25;
  curtain.Close();
  Frames(10);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), -5) << "closing overshoots below 0 the same way";
  // Three Interact calls and one Close, each sounding once however many frames the movement took.
  EXPECT_EQ(Played("shower_curtain").size(), 4u);
}

TEST_F(FixturesTest, DishwasherDoorAnimatesAndOnlyTheMarkedRackSlides) {
  auto& door = Get<Shokusenki>("Shoku");
  auto& rack = Get<Shokusenki>("Shoku/Rack");
  auto& anim = *door.gameObject().GetComponent<Animator>();
  // Using the door also switches the rack below it, though the two are separate components that
  // keep their own isOpen.
  door.Interact();
  EXPECT_TRUE(door.isOpen && rack.isOpen);
  ASSERT_TRUE(engine.Frame(0.5f).ok());
  EXPECT_TRUE(anim.IsInState("Open"));
  EXPECT_FLOAT_EQ(rack.transform().localPosition().y, 0.2f);
  // The rack was at 0.2 after one long frame, so its step doesn't depend on frame time either. It
  // then goes to 0.4 and is held at 0.5, and closing takes it through 0.3 and 0.1 to 0.
  Frames(5);
  EXPECT_FLOAT_EQ(rack.transform().localPosition().y, 0.5f);
  EXPECT_FLOAT_EQ(door.transform().localPosition().y, 0.0f) << "the part without U never moves";
  door.Interact();
  Frames(5);
  EXPECT_FALSE(door.isOpen || rack.isOpen);
  EXPECT_TRUE(anim.IsInState("Close"));
  EXPECT_FLOAT_EQ(rack.transform().localPosition().y, 0.0f);
  EXPECT_TRUE(audio().log().empty()) << "the dishwasher makes no sound of its own";
}

}  // namespace
}  // namespace ky
