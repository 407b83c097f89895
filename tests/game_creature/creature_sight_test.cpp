// The sighting test, the catch and game over, the retry and its
// achievements, and the stone stun.
#include <cmath>

#include "creature_fixture.h"
#include "platform/ui/event_system.h"

namespace ky::test {
namespace {

constexpr float kPi = 3.14159265f;

// The offsets go to PutPlayerRelative, where a negative `ahead` puts the player behind the
// creature. `seen` is whether the creature must then be chasing.
struct SightCase {
  const char* what;
  float ahead, side;
  bool seen;
};

// The rows bracket each limit from both sides: 5.9 against 6.1 behind for the all-round range, 40
// against 50 degrees at 7 units for the cone. At 40 degrees the offsets are about 5.36 ahead and
// 4.50 aside, still 7 units away, so only the angle can decide.
TEST_F(CreatureTest, SeesWithinSixUnitsAllRoundAndFartherOnlyInsideTheCone) {
  const SightCase cases[] = {
      {"behind at 5.9", -5.9f, 0, true},
      {"behind at 6.1", -6.1f, 0, false},
      {"beside at 5.9", 0, 5.9f, true},
      {"ahead at 7.5", 7.5f, 0, true},
      {"7 units, 40 degrees off", 7 * std::cos(40 * kPi / 180), 7 * std::sin(40 * kPi / 180), true},
      {"7 units, 50 degrees off", 7 * std::cos(50 * kPi / 180), 7 * std::sin(50 * kPi / 180), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Each row loads afresh, because a chase goes on outside the cone and a Run left from one row
    // would spoil the next.
    Load();
    HoldCreatureStill();
    StartPlay();
    PutPlayerRelative(k.ahead, k.side);
    Seconds(0.2f);
    // Comparing with `k.seen` checks both ways: a hidden player must not start a chase, and a
    // visible one must.
    EXPECT_EQ(c->motion == CreatureMotion::Run, k.seen);
  }
}

TEST_F(CreatureTest, ChasingCreatureKeepsTrackingOutsideItsCone) {
  HoldCreatureStill();
  StartPlay();
  PutPlayerRelative(4);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  // A walking creature misses a player at 6.1 behind, so staying in Run here can only come from a
  // rule that applies once the chase is on.
  PutPlayerRelative(-7);  // behind, beyond the close range
  Seconds(3);
  EXPECT_EQ(c->motion, CreatureMotion::Run);
  // Without the reset the clock would stand near 3 after these three seconds.
  EXPECT_LT(c->lostTime, 0.05f) << "every clear view resets the chase clock";
}

TEST_F(CreatureTest, ALayerZeroObjectBetweenEyeAndCameraBlocksSightAndCatchHoweverClose) {
  HoldCreatureStill();
  GameObject* wall = Find("Wall");
  wall->SetActive(true);
  StartPlay();
  // Three units is well inside the all-round range, so only the wall can keep the creature
  // walking.
  PutPlayerRelative(3);
  Seconds(0.5f);
  EXPECT_EQ(c->motion, CreatureMotion::Walk) << "behind the wall at 3";
  // The wall moves to half of the 0.9 at which the player is put next, to stay between the two at
  // catching distance.
  wall->transform().SetPosition(CreaturePos() + Vec3(0, 1.5f, 0.45f));
  PutPlayerRelative(0.9f);
  Seconds(0.5f);
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FALSE(pauseScript->pause) << "no catch through a wall";
  // Nothing but the wall changes here, so the catch that follows shows that it was the wall that
  // had prevented it.
  wall->SetActive(false);
  Seconds(0.1f);
  EXPECT_TRUE(pauseScript->pause) << "in clear view within attackDistance: caught without a chase first";
}

TEST_F(CreatureTest, AWarpingCreatureNeitherSeesNorCatches) {
  PutPlayer(kRoomSpot[5]);
  StartPlay();
  // A tiny limit brings the warp on almost at once. It is raised to 1000 as soon as the warp
  // starts, so that no second warp can get in the way of the final catch.
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 2));
  c->maxUndetectTime = 1000;
  while (c->motion == CreatureMotion::Warp) {
    // The player is put back beside the creature before each frame, at the 0.9 that means a catch
    // in clear view, so the warp itself is what holds the catch off.
    PutPlayer(CreaturePos() + Vec3(0, 0, 0.9f));
    Frames(1);
    ASSERT_FALSE(pauseScript->pause);
  }
  PutPlayer(CreaturePos() + Vec3(0, 0, 0.9f));
  Seconds(0.1f);
  EXPECT_TRUE(pauseScript->pause) << "the walk after the warp sees again";
}

TEST_F(CreatureTest, CatchPlaysTheAttackAndGameOverThenOneRetryHandsPlayBack) {
  StartPlay();
  PutPlayerRelative(4);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  PutPlayerRelative(0.9f);
  ASSERT_TRUE(RunUntil([&] { return pauseScript->pause; }, 1));
  // The world's pause flag comes first; one more frame lets the creature and the animators take it
  // up before they are checked.
  Frames(1);
  // The catch.
  EXPECT_TRUE(model().IsInState("Attack"));
  EXPECT_FALSE(Find("ChaseBGM")->activeSelf());
  EXPECT_FALSE(Find("BGM")->activeSelf());
  EXPECT_EQ(StartsOf("creature_roar"), 1);
  EXPECT_TRUE(c->pause) << "the pause reached the creature";
  EXPECT_TRUE(Find("GameOverCanvas")->activeSelf());
  Animator& camAnim = Get<Animator>("Player/Camera");
  EXPECT_TRUE(camAnim.enabled());
  EXPECT_TRUE(camAnim.IsInState("GameOver"));
  EXPECT_FALSE(agent().enabled());
  // The player faces the creature's target; the creature turns level to the camera.
  const Vec3 camPos = Find("Player/Camera")->transform().position();
  const Vec3 toTarget = glm::normalize(Find("Creature/Target")->transform().position() - camPos);
  // A dot product above 0.9999 allows an error of about 0.8 degrees.
  EXPECT_GT(glm::dot(Find("Player")->transform().forward(), toTarget), 0.9999f);
  const Vec3 fwd = c->transform().forward();
  EXPECT_NEAR(fwd.y, 0, 1e-5);
  // Height is removed from both points because the creature only turns level; the camera's height
  // would otherwise tilt the expected direction.
  EXPECT_GT(glm::dot(fwd, glm::normalize(Vec3(camPos.x, 0, camPos.z) - Vec3(CreaturePos().x, 0, CreaturePos().z))),
            0.9999f);

  // Retry, tapped twice as an impatient finger does.
  EventSystem& ui = EventSystem::Of(*engine.scene());
  GameObject& button = *Find("GameOverCanvas/Panel/RetryButton");
  ASSERT_TRUE(ui.TapObject(button));
  // Three frames is far less than the one second to the black-out, so the second tap lands while
  // the first retry is still under way.
  Frames(3);
  ASSERT_TRUE(ui.TapObject(button));
  EXPECT_EQ(prefs().GetInt("Retry", 0), 1) << "a second tap during the black-out counts nothing";
  EXPECT_EQ(prefs().GetInt("諦めぬ者", 0), 1);
  EXPECT_TRUE(Find("Hud/Black")->activeSelf());
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FALSE(model().GetBool("Run"));
  EXPECT_EQ(filter().color, (Color{1, 1, 1, 0}));
  EXPECT_FALSE(Announced("諦めぬ者")) << "the pop-up waits for the second black-out step";

  // One second after the first tap: the black-out.
  ASSERT_TRUE(RunUntil([&] { return !Find("GameOverCanvas")->activeSelf(); }, 1.1f));
  EXPECT_FALSE(Find("GameOverCanvas/Panel")->activeSelf());
  Frames(1);
  EXPECT_TRUE(Get<Animator>("Hud/Black").IsInState("FadeOut"));
  EXPECT_TRUE(camAnim.IsInState("Cam_GameStart"));
  EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(2)), 0.5f) << "room 3: reset to point 2";
  EXPECT_TRUE(agent().enabled());
  EXPECT_TRUE(Find("BGM")->activeSelf());
  const Vec3 e = Find("Player")->transform().eulerAngles();
  // Euler angles may wrap, so a tiny negative tilt can read as 359.9999. Adding 180, taking the
  // remainder by 360 and subtracting 180 turns that into -0.0001, which passes as level.
  EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-3);
  EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3);

  // One more second: the black panel goes and the first retry is announced.
  ASSERT_TRUE(RunUntil([&] { return !Find("Hud/Black")->activeSelf(); }, 1.1f));
  EXPECT_TRUE(Announced("諦めぬ者"));
  // The extra wait gives anything queued by the second tap time to run; the count must still be 1
  // and neither black-out step may be left pending.
  Seconds(2);
  EXPECT_EQ(prefs().GetInt("Retry", 0), 1);
  EXPECT_FALSE(c->IsCallPending("BlackOut") || c->IsCallPending("BlackOut2"));

  // The camera's restart move ends in the world's PauseEnd.
  EXPECT_TRUE(c->pause);
  // The test calls PauseEnd itself instead of waiting for the camera move. Until then the creature
  // stays paused, even though the black panel has gone.
  pauseScript->PauseEnd();
  Frames(1);
  EXPECT_FALSE(c->pause);
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_EQ(footStep().clip->name(), "creature_walk_loop");
  EXPECT_FLOAT_EQ(agent().speed, 1.5f);
}

struct RetryCase {
  // The count stored before the retry, so 0, 7 and 14 stand for the first, eighth and fifteenth.
  int before;
  const char* flag;  // set by this retry, or nullptr
};

TEST_F(CreatureTest, TheFirstEighthAndFifteenthRetriesEarnTheirAchievementsAnnouncedTwoSecondsLater) {
  const char* names[] = {"諦めぬ者", "七転び八起き", "死なざる者"};
  // The rows with 1, 8 and 15 follow straight after an earning one, and show that an achievement
  // goes with an exact count, not with every count from there on.
  const RetryCase cases[] = {{0, "諦めぬ者"}, {1, nullptr}, {7, "七転び八起き"}, {8, nullptr}, {14, "死なざる者"}, {15, nullptr}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.before);
    Load([&] {
      // Flags earned in an earlier row are wiped, or they would look as if this retry had set
      // them.
      prefs().DeleteAll();
      prefs().SetInt("Retry", k.before);
    });
    c->Retry();
    EXPECT_EQ(prefs().GetInt("Retry", 0), k.before + 1);
    for (const char* n : names) {
      const bool mine = k.flag && std::string_view(n) == k.flag;
      // The flag is stored at once by Retry; only the announcement waits for the second black-out
      // step.
      EXPECT_EQ(prefs().GetInt(n, 0), mine ? 1 : 0) << n;
    }
    // The two waits bracket the delay: nothing at 1.9 seconds, announced by 2.1.
    Seconds(1.9f);
    for (const char* n : names) EXPECT_FALSE(Announced(n)) << n;
    Seconds(0.2f);
    for (const char* n : names) EXPECT_EQ(Announced(n), k.flag && std::string_view(n) == k.flag) << n;
  }
}

// Shared by the retry and the stone stun, whose tables differ only in room 6: a retry there leads
// to point 13, a stun to point 1.
struct PlacementCase {
  int room;
  int point;
};

TEST_F(CreatureTest, RetryResetsTheCreatureTo13FromRooms246AndTo2Otherwise) {
  const PlacementCase cases[] = {{0, 2}, {1, 2}, {2, 13}, {3, 2}, {4, 13}, {5, 2}, {6, 13}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.room);
    Load();
    PutPlayer(kRoomSpot[k.room]);
    c->Retry();
    // The reset happens in the black-out step one second after Retry, so the wait goes just past
    // it.
    Seconds(1.05f);
    EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(k.point)), 0.5f);
    EXPECT_EQ(c->prePoint, k.point) << "the patrol goes on from the reset point";
  }
}

TEST_F(CreatureTest, StoneStunStopsTheCreatureThenSendsItToAPointChosenByThePlayersRoom) {
  const PlacementCase cases[] = {{0, 2}, {1, 2}, {2, 13}, {3, 2}, {4, 13}, {5, 2}, {6, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.room);
    Load();
    PutPlayer(kRoomSpot[k.room]);
    StartPlay();
    Seconds(0.5f);
    c->Goishi();
    EXPECT_TRUE(c->pause);
    EXPECT_FLOAT_EQ(agent().speed, 0);
    const Vec3 at = CreaturePos();
    Seconds(0.5f);
    // At the walking speed of 1.5 half a second would cover 0.75 units, so a creature that had not
    // stopped would fail this clearly.
    EXPECT_LT(HorizontalDistance(CreaturePos(), at), 0.05f);
    // The test ends the stun by hand. Goishi2 moves the creature, sets its walk and lifts the
    // pause within the call, as no frame runs before the checks.
    c->Goishi2();
    EXPECT_FALSE(c->pause);
    EXPECT_EQ(c->motion, CreatureMotion::Walk);
    EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(k.point)), 0.5f);
    EXPECT_EQ(c->prePoint, k.point);
  }
}

TEST_F(CreatureTest, StoneStunEndsAChaseAndTheChaseMusicFadesOut) {
  HoldCreatureStill();
  StartPlay();
  PutPlayerRelative(4);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  c->Goishi();
  Seconds(0.3f);
  EXPECT_EQ(c->motion, CreatureMotion::Run) << "stunned, not yet sent away";
  PutPlayer(kRoomSpot[3]);
  c->Goishi2();
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FALSE(model().GetBool("Run"));
  // The music is checked by frames, not seconds: still active after 29, off on the 30th.
  Frames(29);
  EXPECT_TRUE(Find("ChaseBGM")->activeSelf());
  Frames(1);
  EXPECT_FALSE(Find("ChaseBGM")->activeSelf());
  EXPECT_TRUE(Find("BGM")->activeSelf());
}

TEST_F(CreatureTest, StunEndingWhileTheWorldIsPausedPausesTheCreatureAgainNextFrame) {
  StartPlay();
  c->Goishi();
  pauseScript->PauseButton();
  // Ending the stun clears the creature's own pause even though the world is paused; the next
  // frame has to bring it back.
  c->Goishi2();
  EXPECT_FALSE(c->pause);
  Frames(1);
  EXPECT_TRUE(c->pause);
  EXPECT_FLOAT_EQ(agent().speed, 0);
}

TEST_F(CreatureTest, StunDuringAWarpLiftsTheModelBackToLocalYZero) {
  PutPlayer(kRoomSpot[5]);
  StartPlay();
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 2));
  c->maxUndetectTime = 1000;
  Seconds(0.5f);
  // Makes sure the warp has really sunk the model, or the return to zero would prove nothing.
  ASSERT_LT(Find("Creature/Creature")->transform().localPosition().y, -0.2f);
  c->Goishi();
  // No frame runs between the two calls or before the checks, so the height must be set outright,
  // not eased back.
  c->Goishi2();
  EXPECT_EQ(Find("Creature/Creature")->transform().localPosition().y, 0.0f);
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FALSE(Find("Particles/A")->activeSelf());
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// The first hunt's grace: for that many seconds of play the creature takes
// no notice of a player in plain view, even at arm's length, and counts
// them neither seen nor unseen; a paused world does not use the grace up.
// Then the same view is a chase.
TEST_F(CreatureTest, NoHuntBeforeTheGraceOfPlayIsOver) {
  HoldCreatureStill();
  c->huntGrace = 5;
  // Shorter than the grace on purpose: if the grace counted as time unseen, a warp would be due
  // before the 4.8 seconds are up.
  c->maxUndetectTime = 3;
  PutPlayerRelative(4);
  // Ten seconds is twice the grace, so if paused time used it up, the chase would start as soon as
  // play does.
  Seconds(10);  // still paused: no play yet
  StartPlay();
  Seconds(4.8f);
  EXPECT_NE(c->motion, CreatureMotion::Run) << "within the grace";
  EXPECT_NE(c->motion, CreatureMotion::Warp) << "the grace is not time unseen either";
  EXPECT_FALSE(pauseScript->pause);
  PutPlayerRelative(1);
  Seconds(0.1f);
  EXPECT_FALSE(pauseScript->pause) << "no catch within the grace";
  PutPlayerRelative(4);
  // About 4.9 seconds of play have passed, so the half second allowed here spans the end of the
  // grace at 5.
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 0.5f)) << "seen once the grace is over";
}

}  // namespace
}  // namespace ky::test
