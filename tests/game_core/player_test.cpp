/*
 * Plays a headless scene through touch, gamepad and button input and checks the player's movement,
 * stamina, look, options and clear time. A test that needs saved values writes them before Start
 * loads the scene; the game then stands paused until Play ends the pause and runs one frame.
 * Results are read from what the player acts on: the body's velocity, the camera, sliders, button
 * images, the footstep source and the saved store. Button presses and pauses are checked at once,
 * stick changes after a frame, so adding or removing a Frames call can change what a test proves.
 */
#include <gtest/gtest.h>

#include "game/core/joystick.h"
#include "game/core/pause_script.h"
#include "game/core/options.h"
#include "game/core/player.h"
#include "game/items/item_manager.h"
#include "game_fixture.h"
#include "platform/input/virtual_input.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

constexpr Vec2 kStickCentre{250, 250};
// Separate pointer ids let a test keep the stick held while another finger drags or taps.
constexpr int kStickFinger = 0;
constexpr int kLookFinger = 1;

class PlayerTest : public GameTest {
 protected:
  // The difficulty is saved before the load so the scene starts with it. The game is still paused
  // on return; call Play before expecting movement or a running clock.
  void Start(int difficulty = 1) {
    prefs().SetInt("difficulty", difficulty);
    Load("player");
    Frames(1);
  }
  Player& player() { return Get<Player>("Player"); }
  Slider& stamina() { return Get<Slider>("UI/Game/Stamina"); }
  float CameraY() { return Obj("Player/Camera").transform().localPosition().y; }
  // The frame run here already counts as play: it adds to the clear time, and a look stick held
  // before the call turns the body in it.
  void Play() {
    PauseScript::instance->PauseEnd();
    Frames(1);
  }
  // Holds the stick straight up (forward) with the stick's finger.
  void HoldForward() { events().PointerDown(kStickFinger, kStickCentre + Vec2(0, 50)); }
  void ReleaseStick() { events().PointerUp(kStickFinger, kStickCentre + Vec2(0, 50)); }
  // Names the clip the source holds, or gives an empty string without one. A stopped source can
  // still hold a clip, so tests ask FootstepsPlaying as well.
  std::string FootstepClip() {
    auto* src = Obj("Player").GetComponent<AudioSource>();
    return src->clip ? src->clip->name() : "";
  }
  bool FootstepsPlaying() { return Obj("Player").GetComponent<AudioSource>()->isPlaying(); }
  float RunAlpha() { return Get<Image>("UI/Game/Run").color.a; }
  float SitAlpha() { return Get<Image>("UI/Game/Sit").color.a; }
};

TEST_F(PlayerTest, StartsPausedAndStandingUntilThePauseEnds) {
  Start();
  HoldForward();
  // The stick is held throughout, so only the pause can keep the player still and the clock at
  // zero.
  Frames(10);
  EXPECT_TRUE(player().paused());
  EXPECT_FALSE(player().moving());
  EXPECT_FLOAT_EQ(player().clearTime, 0);
  ReleaseStick();
  Play();
  EXPECT_FALSE(player().paused());
}

TEST_F(PlayerTest, WalkingSetsTheVelocityAlongTheBodyAndPlaysWalkingSteps) {
  Start();
  Play();
  // Face +X: the stick's forward now moves along +X.
  Obj("Player").transform().SetLocalEulerAngles({0, 90, 0});
  HoldForward();
  Frames(1);
  EXPECT_TRUE(player().moving());
  Vec3 v = Obj("Player").GetComponent<Rigidbody>()->velocity();
  // 2 is the walking speed. A yaw of 90 degrees turns the body's forward from +Z to +X, so z must
  // vanish; velocity in world axes would show up there instead.
  EXPECT_NEAR(v.x, 2, 1e-4);
  EXPECT_NEAR(v.z, 0, 1e-4);
  EXPECT_TRUE(FootstepsPlaying());
  EXPECT_EQ(FootstepClip(), "footstep_walk_loop");
  Vec3 before = Obj("Player").transform().position();
  Frames(60);
  // 60 frames are one second, so 2 units a second carry the body about 2 units. This shows that
  // the physics step really uses the velocity.
  EXPECT_NEAR(Obj("Player").transform().position().x - before.x, 2, 0.1);

  ReleaseStick();
  Frames(1);
  EXPECT_FALSE(player().moving());
  EXPECT_FALSE(FootstepsPlaying());
  EXPECT_NEAR(glm::length(Obj("Player").GetComponent<Rigidbody>()->velocity()), 0, 1e-5);
}

TEST_F(PlayerTest, RunAndSitExcludeEachOther) {
  Start();
  Play();
  HoldForward();
  Frames(1);
  ASSERT_TRUE(player().moving());

  // A third finger taps the button because the stick's finger is still down. Going through the
  // button's object also checks that it is wired to the player; the later presses call the methods
  // directly.
  EXPECT_TRUE(events().TapObject(Obj("UI/Game/Run"), 2));
  EXPECT_TRUE(player().running());
  EXPECT_FLOAT_EQ(player().maxSpeed, 4);
  EXPECT_FLOAT_EQ(RunAlpha(), 1);
  EXPECT_EQ(FootstepClip(), "footstep_run_loop");
  EXPECT_TRUE(FootstepsPlaying());
  // The button images share the run image's colour.
  EXPECT_FLOAT_EQ(Get<Image>("UI/Game/Run").color.r, 0.8f);

  player().SitButton();  // sitting ends the run
  EXPECT_FALSE(player().running());
  EXPECT_TRUE(player().sitting());
  // The three speeds are 1 seated, 2 walking and 4 running. An active button's image has alpha 1,
  // an inactive one 0.3.
  EXPECT_FLOAT_EQ(player().maxSpeed, 1);
  EXPECT_FLOAT_EQ(RunAlpha(), 0.3f);
  EXPECT_FLOAT_EQ(SitAlpha(), 1);
  EXPECT_FLOAT_EQ(Get<Image>("UI/Game/Sit").color.r, 0.8f);
  EXPECT_FALSE(FootstepsPlaying());

  player().RunButton();  // running ends the seated posture
  EXPECT_TRUE(player().running());
  EXPECT_FALSE(player().sitting());
  EXPECT_FLOAT_EQ(SitAlpha(), 0.3f);

  player().RunButton();  // a second press ends the run
  EXPECT_FALSE(player().running());
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
  EXPECT_EQ(FootstepClip(), "footstep_walk_loop");

  player().SitButton();
  player().SitButton();  // a second press stands up
  EXPECT_FALSE(player().sitting());
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
}

TEST_F(PlayerTest, ReleasingTheStickWhileRunningEndsTheRun) {
  Start();
  Play();
  HoldForward();
  Frames(1);
  player().RunButton();
  Frames(5);
  ASSERT_TRUE(player().running());
  ReleaseStick();
  // Letting go does not itself call the run button: the player notices the released stick on its
  // next frame and ends the run there.
  Frames(1);
  EXPECT_FALSE(player().running());
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
  EXPECT_FLOAT_EQ(RunAlpha(), 0.3f);
}

TEST_F(PlayerTest, MovingWhileSeatedIsSilentAndStandingUpRestartsWalkingSteps) {
  Start();
  Play();
  player().SitButton();
  HoldForward();
  Frames(3);
  EXPECT_TRUE(player().moving());
  EXPECT_FALSE(FootstepsPlaying());
  // Counted before standing up, since the clip's name alone could not tell a fresh start from one
  // left over. Standing up must start the steps at once, with no frame between.
  int walkStarts = CountAudio(AudioLogEntry::Kind::Start, "footstep_walk_loop");
  player().SitButton();
  EXPECT_TRUE(FootstepsPlaying());
  EXPECT_EQ(FootstepClip(), "footstep_walk_loop");
  EXPECT_GT(CountAudio(AudioLogEntry::Kind::Start, "footstep_walk_loop"), walkStarts);
}

TEST_F(PlayerTest, ARunNeedsMoreThanTheMinimumStamina) {
  Start();
  Play();
  // No frame may run between setting the value and pressing: at this difficulty a single frame
  // refills about 0.0017, enough to lift 0.2 over the limit.
  stamina().SetValue(0.2f);  // exactly minStamina
  player().RunButton();
  EXPECT_FALSE(player().running());
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
  stamina().SetValue(0.21f);
  player().RunButton();
  EXPECT_TRUE(player().running());
}

TEST_F(PlayerTest, ARefusedRunStandsASeatedPlayerUpAtWalkingSpeed) {
  Start();
  Play();
  player().SitButton();
  stamina().SetValue(0.1f);
  player().RunButton();
  EXPECT_FALSE(player().running());
  // The refusal comes after the posture has been given up, so the speed ends at walking 2, neither
  // seated 1 nor running 4.
  EXPECT_FALSE(player().sitting());
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
  EXPECT_FLOAT_EQ(SitAlpha(), 0.3f);
}

// Rates are fractions of the full slider, which runs from 0 to 1, per second.
struct StaminaCase {
  int difficulty;
  float drainPerSecond;
  float refillPerSecond;
};
class StaminaByDifficulty : public PlayerTest, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(StaminaByDifficulty, DrainsWhileRunningAndRefillsAfter) {
  const StaminaCase c = GetParam();
  Start(c.difficulty);
  Play();
  EXPECT_FALSE(Obj("UI/Game/Stamina").activeSelf()) << "hidden while full";
  HoldForward();
  Frames(1);
  player().RunButton();
  Frames(60);  // one second of running
  EXPECT_TRUE(Obj("UI/Game/Stamina").activeSelf());
  // At difficulty 1 a second of running leaves 1 - 0.25 = 0.75; at difficulty 0 it leaves 1 -
  // 0.075 = 0.925.
  EXPECT_NEAR(stamina().value(), 1 - c.drainPerSecond, 1e-3);
  ReleaseStick();
  Frames(1);  // the run ends on this frame; refilling starts on the next
  float low = stamina().value();
  Frames(15);
  // 15 frames are a quarter of a second, so a refill of 0.1 a second adds 0.025 and one of 0.2
  // adds 0.05.
  EXPECT_NEAR(stamina().value(), low + c.refillPerSecond / 4, 1e-3);
  EXPECT_TRUE(Obj("UI/Game/Stamina").activeSelf()) << "stays up until full";
  // Thirty seconds are far more than the refill needs (2.5 s from 0.75 at 0.1 a second), so this
  // also shows that the value stops at 1.
  Frames(60 * 30);
  EXPECT_FLOAT_EQ(stamina().value(), 1);
  EXPECT_FALSE(Obj("UI/Game/Stamina").activeSelf());
}

// Difficulty 0 drains at 0.3 of the usual rate and refills twice as fast; 1 and 2 share the same
// rates.
INSTANTIATE_TEST_SUITE_P(Levels, StaminaByDifficulty,
                         ::testing::Values(StaminaCase{0, 0.25f * 0.3f, 0.2f}, StaminaCase{1, 0.25f, 0.1f},
                                           StaminaCase{2, 0.25f, 0.1f}));

TEST_F(PlayerTest, ExhaustionEatsOneCandyAndRunsOnThenEndsTheRunWithNoneLeft) {
  Start();
  Play();
  ItemManager& items = Get<ItemManager>("Items");
  items.candy = 1;
  HoldForward();
  Frames(1);
  player().RunButton();
  // One frame of running drains 0.25 / 60, about 0.0042, so 0.001 is sure to run out in the next
  // frame.
  stamina().SetValue(0.001f);
  Frames(1);
  EXPECT_EQ(items.candy, 0);
  EXPECT_TRUE(player().running());
  // The drain stops at zero before the candy counts. Carrying the shortfall over would give about
  // 0.4968, which the tight tolerance rejects.
  EXPECT_NEAR(stamina().value(), 0.5f, 1e-6) << "emptied, then candyStamina added";
  EXPECT_EQ(Get<Text>("UI/Game/Candy").text, "\u00D7 0");
  EXPECT_EQ(prefs().GetInt("限界を越えて", 0), 1);

  stamina().SetValue(0.001f);
  Frames(1);
  EXPECT_FALSE(player().running());
  // With none left the count stays at 0 and does not go negative.
  EXPECT_EQ(items.candy, 0);
  EXPECT_FLOAT_EQ(player().maxSpeed, 2);
}

TEST_F(PlayerTest, CameraHeightStepsPerFrameNotPerSecondAndSnapsToItsTarget) {
  Start();
  Play();
  ASSERT_FLOAT_EQ(CameraY(), 0.6f);
  player().SitButton();
  // Very different frame times are used on purpose: both frames lower the camera by the same 0.07.
  Frames(1, 1.0f / 30);
  EXPECT_NEAR(CameraY(), 0.53f, 1e-5);
  Frames(1, 1.0f / 120);
  EXPECT_NEAR(CameraY(), 0.46f, 1e-5);
  Frames(5);  // 0.11, below target after the 8th step of 0.07 ...
  EXPECT_NEAR(CameraY(), 0.11f, 1e-5);
  Frames(1);  // ... overshoots to 0.04 ...
  EXPECT_NEAR(CameraY(), 0.04f, 1e-5);
  Frames(1);  // ... and snaps to the seated height
  EXPECT_FLOAT_EQ(CameraY(), 0.1f);
  player().SitButton();
  Frames(1, 1.0f / 30);
  // Standing up is quicker, 0.1 a frame: five steps lead from 0.1 to 0.6, and the frame after them
  // must hold the height there.
  EXPECT_NEAR(CameraY(), 0.2f, 1e-5);
  Frames(4);
  EXPECT_NEAR(CameraY(), 0.6f, 1e-5);
  Frames(1);
  EXPECT_FLOAT_EQ(CameraY(), 0.6f);
}

TEST_F(PlayerTest, DraggingTheLookAreaTurnsTheBodyAndTiltsTheCameraWithinLimits) {
  Start();
  Play();
  EXPECT_FLOAT_EQ(player().sensitive(), 1.5f) << "default sensitivity 0.25";
  Vec2 p{1400, 500};
  events().PointerDown(kLookFinger, p);
  // This first move only starts the drag and turns nothing, so of the 60 units travelled 40 count.
  events().PointerMove(kLookFinger, p + Vec2(20, 0));  // the drag begins here
  events().PointerMove(kLookFinger, p + Vec2(60, 0));  // 40 units right
  // yaw = 40 * 1.5 sensitivity * 0.5 degrees per unit
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y, 30, 1e-3);
  Frames(3);
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y, 30, 1e-3) << "the body keeps the turn";
  events().PointerMove(kLookFinger, p + Vec2(60, -20));  // down: look down
  // 20 units * 1.5 * 0.5 = 15 degrees. A positive pitch looks down.
  EXPECT_NEAR(Obj("Player/Camera").transform().localEulerAngles().x, 15, 1e-3);
  auto pitch = [&] { return Obj("Player/Camera").transform().localEulerAngles().x; };
  // Dragging down in small moves stops at 89 degrees down however far it goes.
  for (float y = -30; y >= -400; y -= 10) events().PointerMove(kLookFinger, p + Vec2(60, y));
  EXPECT_NEAR(pitch(), 89, 1e-3);
  // Up in small moves: 89 degrees up (271 as read back).
  for (float y = -390; y <= 400; y += 10) events().PointerMove(kLookFinger, p + Vec2(60, y));
  EXPECT_NEAR(pitch(), 271, 1e-3);
  // One fast flick of more than half a turn stops at the limit too.
  events().PointerMove(kLookFinger, p + Vec2(60, -1000));
  EXPECT_NEAR(pitch(), 89, 1e-3);
  events().PointerMove(kLookFinger, p + Vec2(60, 1000));
  EXPECT_NEAR(pitch(), 271, 1e-3);
  events().PointerUp(kLookFinger, p + Vec2(60, 1000));
}

// A gamepad's right stick looks like a drag: right turns right, up looks up,
// by the same sensitivity, and nothing while paused.
TEST_F(PlayerTest, TheGamepadsRightStickLooksAsADragWould) {
  Start();
  VirtualInput& pad = *engine.Service<VirtualInput>();
  pad.SetLook({1, 0});
  Frames(10);
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y, 0, 1e-4) << "paused: no look";
  Play();
  // Read after Play, because the stick is still held and Play's own frame has already turned the
  // body.
  const float before = Obj("Player").transform().localEulerAngles().y;
  Frames(10);
  // 600 units a second * 1.5 sensitivity * 0.5 degrees a unit, for 10 frames.
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y - before, 450.0f * 10 / 60, 1e-2);
  pad.SetLook({0, 0.5f});
  Frames(6);
  // Half deflection for 0.1 s gives 22.5 degrees up. Angles read back from 0 to 360, so that
  // appears as 337.5.
  EXPECT_NEAR(Obj("Player/Camera").transform().localEulerAngles().x, 360 - 0.5f * 450.0f * 6 / 60, 1e-2)
      << "up looks up";
  pad.SetLook({0, 0});
}

TEST_F(PlayerTest, WhilePausedDragsAreIgnoredAndTheClockStands) {
  Start();
  Play();
  // With the frame in Play this makes 60, one second on the clock.
  Frames(59);
  float t = player().clearTime;
  EXPECT_NEAR(t, 1, 1e-4);
  PauseScript::instance->PauseButton();
  Vec2 p{1400, 500};
  events().PointerDown(kLookFinger, p);
  // Long enough to begin a drag in play, so the next move would turn the view if the pause did not
  // block it.
  events().PointerMove(kLookFinger, p + Vec2(20, 0));
  events().PointerMove(kLookFinger, p + Vec2(80, 40));
  events().PointerUp(kLookFinger, p + Vec2(80, 40));
  Frames(30);
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y, 0, 1e-4);
  EXPECT_NEAR(Obj("Player/Camera").transform().localEulerAngles().x, 0, 1e-4);
  EXPECT_FLOAT_EQ(player().clearTime, t);
}

TEST_F(PlayerTest, PausingWhileWalkingStopsTheBodyAndTheStickStaysReleased) {
  Start();
  Play();
  HoldForward();
  Frames(2);
  ASSERT_TRUE(FootstepsPlaying());
  PauseScript::instance->PauseButton();
  // Checked before any frame runs: the pause itself must stop the body, the steps and the stick.
  EXPECT_FALSE(player().moving());
  EXPECT_FALSE(FootstepsPlaying());
  EXPECT_EQ(Get<FloatingJoystick>("UI/Game/Joystick").Direction(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(Obj("Player").GetComponent<Rigidbody>()->velocity()), 0, 1e-5);
  // The stick's finger was never lifted. The old press must not count again after the pause, or
  // the player would walk off by itself.
  PauseScript::instance->PauseEnd();
  Vec3 at = Obj("Player").transform().position();
  Frames(30);
  EXPECT_NEAR(glm::length(Obj("Player").transform().position() - at), 0, 1e-4) << "no drift after the pause";
  EXPECT_FALSE(player().moving());
}

TEST_F(PlayerTest, SensitivityComesFromTheSavedSliderAndIsSavedWhenMoved) {
  prefs().SetFloat("sensitive", 0.5f);
  Start();
  EXPECT_FLOAT_EQ(Get<Slider>("UI/Sensitivity").value(), 0.5f);
  // The slider's 0 to 1 maps to 0.5 + 4 * value: 0.25 gives 1.5, 0.5 gives 2.5 and 1 gives 4.5.
  EXPECT_FLOAT_EQ(player().sensitive(), 2.5f);
  Get<Slider>("UI/Sensitivity").SetValue(1);
  EXPECT_FLOAT_EQ(player().sensitive(), 4.5f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("sensitive", 0), 1);
}

// The default on a fresh store; a change from the menu is saved and turns
// the look at once, and invert-Y flips only the up-and-down look.
TEST_F(PlayerTest, AFreshStoreGivesTheDefaultSensitivityAndAChangeAppliesAtOnce) {
  Start();
  EXPECT_FLOAT_EQ(player().sensitive(), 1.5f);
  SetOption(engine, "sensitive", 0.5f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("sensitive", -1), 0.5f);
  EXPECT_FLOAT_EQ(player().sensitive(), 2.5f);
  // Still the fallback: changing one option must not write another one's key.
  EXPECT_EQ(prefs().GetInt("invertY", -1), -1);
  // Up on the stick looks down once inverted; turning is left alone.
  Play();
  SetOption(engine, "invertY", 1);
  EXPECT_EQ(prefs().GetInt("invertY", -1), 1);
  VirtualInput& pad = *engine.Service<VirtualInput>();
  pad.SetLook({0.5f, 0.5f});
  Frames(6);
  pad.SetLook({0, 0});
  // Sensitivity 2.5 turns 600 * 2.5 * 0.5 = 750 degrees a second, so half deflection for 0.1 s
  // gives 37.5. The positive pitch means down, although the stick points up.
  EXPECT_NEAR(Obj("Player/Camera").transform().localEulerAngles().x, 0.5f * 750.0f * 6 / 60, 1e-2);
  EXPECT_NEAR(Obj("Player").transform().localEulerAngles().y, 0.5f * 750.0f * 6 / 60, 1e-2);
}

// A stored value of 0 stands for no recorded time and is left unwritten; recorded is what the
// store must hold afterwards.
struct ClearCase {
  float seconds;
  int stored;
  const char* shown;
  int recorded;
};
class ClearTimeCases : public PlayerTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTimeCases, ShowsMinutesAndSecondsAndKeepsTheBestWholeSeconds) {
  const ClearCase c = GetParam();
  if (c.stored) prefs().SetInt("ClearTime", c.stored);
  Start();
  // No frame runs between setting the time and showing it, so the clock cannot add to the chosen
  // value.
  player().clearTime = c.seconds;
  player().SetClearTime();
  EXPECT_EQ(Get<Text>("UI/ClearTime").text, c.shown);
  EXPECT_EQ(prefs().GetInt("ClearTime", 0), c.recorded);
}

// Fractions are cut, not rounded: 75.9 becomes 75 and shows 1:15. The record compares whole
// seconds, so 59.9 beats 60. A time of 0.4 shows 0:00 but is stored as 1, since 0 would read as no
// record.
INSTANTIATE_TEST_SUITE_P(Times, ClearTimeCases,
                         ::testing::Values(ClearCase{59.9f, 0, "0:59", 59},     // first clear records
                                           ClearCase{75.9f, 0, "1:15", 75},     // seconds two digits
                                           ClearCase{605.2f, 0, "10:05", 605},  // minutes unpadded
                                           ClearCase{59.0f, 59, "0:59", 59},    // equal: unchanged
                                           ClearCase{59.9f, 60, "0:59", 59},    // strictly lower: recorded
                                           ClearCase{120.0f, 59, "2:00", 59},   // slower: unchanged
                                           ClearCase{0.4f, 0, "0:00", 1},       // under a second: a time, not none
                                           ClearCase{0.4f, 59, "0:00", 1}));

}  // namespace
}  // namespace ky::test
