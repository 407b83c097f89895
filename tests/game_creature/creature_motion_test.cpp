// The creature's motions on a real scene: start-up, walking to doors, the
// chase and its music and overlay, giving up, the warps and the pause hooks.
#include <set>

#include "creature_fixture.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "platform/physics/collider.h"

namespace ky::test {
namespace {

// SetUp has already loaded the scene once, so each pass loads it again from the start. Reseeding
// goes through `beforeLoad`, ahead of the scene, because the creature has already drawn its first
// leg by the time Load returns.
TEST_F(CreatureTest, FirstLegHeadsFor10From3Or9From4AboutEvenly) {
  int toTen = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    Load([&] { engine.random().Reseed(static_cast<std::uint64_t>(seed)); });
    ASSERT_TRUE(c->destPoint == 10 || c->destPoint == 9);
    EXPECT_EQ(c->prePoint, c->destPoint == 10 ? 3 : 4);
    EXPECT_LT(glm::length(agent().destination() - Waypoint(c->destPoint)), 0.01f) << "asked for before play starts";
    // The comparison adds 1 for a leg to 10 and 0 for a leg to 9.
    toTen += c->destPoint == 10;
  }
  // Both legs must turn up among the twelve seeds; any split from 1 to 11 passes.
  EXPECT_GT(toTen, 0);
  EXPECT_LT(toTen, 12);
}

// The values expected on one difficulty: speeds in units per second, the two time limits in
// seconds, the creature's `perspective` and the radius of its detection sphere.
struct DifficultyCase {
  int difficulty;
  float walk, run, wait, lost, cone, sphere;
};

TEST_F(CreatureTest, DifficultyScalesSpeedsTimersConeAndSphere) {
  // Written as base times factor so the scaling stays readable. Difficulty 1 is the base; on 2 the
  // walk is 1.5 * 1.25 = 1.875 and the run 2.5 * 1.3 = 3.25. The time limits are the same on 0 and
  // 1 and grow only on 2.
  const DifficultyCase cases[] = {
      {0, 1.5f * 0.8f, 2.5f * 0.8f, 1, 2, 45 * 0.9f, 6},
      {1, 1.5f, 2.5f, 1, 2, 45, 8},
      {2, 1.5f * 1.25f, 2.5f * 1.3f, 1.2f, 2.8f, 45 * 1.2f, 10},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.difficulty);
    // The preference must be stored before the scene loads: the scaled values are checked straight
    // after Load, with nothing else run in between.
    Load([&] { prefs().SetInt("difficulty", k.difficulty); });
    EXPECT_FLOAT_EQ(c->speed[0], k.walk);
    EXPECT_FLOAT_EQ(c->speed[1], k.run);
    EXPECT_FLOAT_EQ(c->maxWaitTime, k.wait);
    EXPECT_FLOAT_EQ(c->maxLostTime, k.lost);
    EXPECT_FLOAT_EQ(c->perspective, k.cone);
    EXPECT_FLOAT_EQ(Get<SphereCollider>("Creature/Sphere").radius, k.sphere);
  }
}

TEST_F(CreatureTest, CreatedPausedAndTheFirstPauseEndStartsTheWalk) {
  EXPECT_TRUE(c->pause);
  EXPECT_FALSE(agent().autoBraking);
  Seconds(1);
  EXPECT_EQ(HorizontalDistance(CreaturePos(), {10, 0, 5}), 0) << "the scene's agent speed is 0";
  StartPlay();
  EXPECT_FALSE(c->pause);
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FLOAT_EQ(agent().speed, 1.5f);
  EXPECT_TRUE(model().IsInState("Walk"));
  ASSERT_NE(footStep().clip, nullptr);
  EXPECT_EQ(footStep().clip->name(), "creature_walk_loop");
  EXPECT_TRUE(footStep().isPlaying());
  Seconds(1);
  // At 1.5 units per second a straight second covers at most about 1.5 units, so 1.0 leaves room
  // for setting off and turning.
  EXPECT_GT(HorizontalDistance(CreaturePos(), {10, 0, 5}), 1.0f);
}

// Lost suits this test because it has both a timer and a starting sound: the pause must freeze the
// first, and the resume must replay the second.
TEST_F(CreatureTest, WorldPauseStopsTheCreatureAndPauseEndRestartsTheMotionWithoutResettingItsTimer) {
  StartPlay();
  c->maxUndetectTime = 0.1f;  // lose itself soon
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }));
  Seconds(0.5f);
  pauseScript->PauseButton();
  Frames(1);
  EXPECT_TRUE(c->pause);
  EXPECT_FLOAT_EQ(agent().speed, 0);
  EXPECT_FALSE(footStep().isPlaying());
  // Read only after the pause has taken effect, so the three paused seconds below must add nothing
  // to it.
  const float spent = c->lostAnimationTime;
  Seconds(3);
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  EXPECT_FLOAT_EQ(c->lostAnimationTime, spent);
  const int growls = StartsOf("creature_growl");
  // Called directly instead of through StartPlay, which would also run a frame. The growl and the
  // Lost flag must therefore come back within this call.
  pauseScript->PauseEnd();
  EXPECT_EQ(StartsOf("creature_growl"), growls + 1) << "the Lost sound starts again";
  EXPECT_TRUE(model().GetBool("Lost"));
  // The half-spent Lost finishes in the remaining time.
  const int left = static_cast<int>((1.0f - spent) * 60);
  // Lost lasts 1 second. With 0.5 spent, `left` is 30: after 28 frames it must still be Lost, and
  // after 32 it must be over. The two frames on either side absorb the rounding.
  Frames(left - 2);
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  Frames(4);
  EXPECT_EQ(c->motion, CreatureMotion::Warp);
}

TEST_F(CreatureTest, WalkingCreatureOpensAClosedDoorWaitsThenWalksOn) {
  Find("Door")->SetActive(true);
  auto& door = Get<Door>("Door");
  // Replaces the randomly drawn first leg before play starts, so that the walk leads through the
  // door on every run.
  c->destPoint = 3;  // straight ahead, through the door
  StartPlay();
  EXPECT_EQ(c->motion, CreatureMotion::Wait);
  EXPECT_TRUE(door.isOpen);
  EXPECT_FLOAT_EQ(agent().speed, 0);
  EXPECT_FALSE(footStep().isPlaying());
  const Vec3 at = CreaturePos();
  // The wait lasts 1 second, or 60 frames. 58 frames stay inside it, and the 4 that follow carry
  // it past the end.
  Frames(58);
  EXPECT_EQ(c->motion, CreatureMotion::Wait);
  EXPECT_LT(HorizontalDistance(CreaturePos(), at), 0.01f);
  Frames(4);
  EXPECT_EQ(c->motion, CreatureMotion::Walk) << "back to the interrupted walk after maxWaitTime";
  EXPECT_FLOAT_EQ(agent().speed, 1.5f);
  EXPECT_TRUE(footStep().isPlaying());
  Seconds(1);
  EXPECT_EQ(c->motion, CreatureMotion::Walk) << "an open door costs nothing";
  EXPECT_GT(CreaturePos().z, at.z + 1);
}

// Fixtures are built in code, one per fresh scene. The last case is a real SlideDoor under the tag
// "Untagged", so it shows that the tag, not the component, decides whether the creature opens it.
TEST_F(CreatureTest, DoorRayOpensEachClosedFixtureKindAndIgnoresTheDishwasherAndUntaggedFixtures) {
  enum Kind { kSlide, kCurtain, kDouble, kDish };
  struct Case {
    const char* tag;
    Kind kind;
    bool waits;
  };
  const Case cases[] = {{"SlideDoor", kSlide, true},
                        {"ShowerCurtain", kCurtain, true},
                        {"DoubleDoor", kDouble, true},
                        {"Shokusenki", kDish, false},
                        {"Untagged", kSlide, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tag);
    Load();
    GameObject& o = engine.scene()->CreateObject("Fixture");
    // The creature faces +Z, so this puts the fixture 1.2 units straight in front of it, where the
    // first frame of play must already meet it.
    o.transform().SetPosition(CreaturePos() + Vec3(0, 1.5f, 1.2f));
    o.SetTag(k.tag);
    o.AddComponent<BoxCollider>()->size = {2, 3, 0.2f};
    o.AddComponent<AudioSource>()->playOnAwake = false;
    // Hides the fixture's type, so one check at the end serves all four kinds. The lambdas hold
    // plain pointers into the current scene and must not be called after the next Load.
    std::function<bool()> isOpen;
    switch (k.kind) {
      case kSlide: {
        auto* f = o.AddComponent<SlideDoor>();
        // Equal end positions give the slide no travel: opening changes its state without moving
        // it out of the creature's way.
        f->minPos = f->maxPos = o.transform().localPosition().x;
        isOpen = [f] { return f->isOpen; };
        break;
      }
      case kCurtain: {
        auto* f = o.AddComponent<ShowerCurtain>();
        isOpen = [f] { return f->isOpen; };
        break;
      }
      case kDouble: {
        auto* f = o.AddComponent<DoubleDoor>();
        isOpen = [f] { return f->isOpen; };
        break;
      }
      case kDish: {
        auto* f = o.AddComponent<Shokusenki>();
        isOpen = [f] { return f->isOpen; };
        break;
      }
    }
    c->destPoint = 3;
    StartPlay();
    EXPECT_EQ(c->motion == CreatureMotion::Wait, k.waits);
    EXPECT_EQ(isOpen(), k.waits) << "the creature opens what it waits at, and nothing else";
  }
}

// Sees the player 4 units ahead (inside the close-range rule), then loses
// them for good: the player is put in room 3, 16 units away.
class ChaseTest : public CreatureTest {
 protected:
  // Call it on a freshly loaded scene: the player is placed along world +Z, which is ahead only
  // while the creature still faces its starting way. A failed assertion here ends this helper, not
  // the calling test.
  void StartChase() {
    StartPlay();
    PutPlayerRelative(4);
    ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  }
  // Only moves the player. The chase goes on until its clock runs out, so callers must run frames
  // afterwards.
  void LosePlayer() { PutPlayer(kRoomSpot[3]); }
};

TEST_F(ChaseTest, SightingStartsTheChaseWithItsMusicAndLosingThePlayerEndsItInLost) {
  StartChase();
  EXPECT_FLOAT_EQ(agent().speed, 2.5f);
  EXPECT_TRUE(model().GetBool("Run"));
  EXPECT_EQ(footStep().clip->name(), "creature_run_loop");
  EXPECT_FALSE(Find("BGM")->activeSelf());
  EXPECT_TRUE(Find("ChaseBGM")->activeSelf());
  EXPECT_FLOAT_EQ(chaseMusic().volume, 0.8f);
  EXPECT_TRUE(c->IsDetected());

  LosePlayer();
  Frames(2);
  EXPECT_EQ(c->motion, CreatureMotion::Run);
  // The chase holds on for maxLostTime, 2 seconds on this difficulty; the limit adds a little
  // slack.
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Run; }, 2.2f));
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  EXPECT_FALSE(model().GetBool("Run"));
  EXPECT_TRUE(model().GetBool("Lost"));
  EXPECT_FLOAT_EQ(agent().speed, 0);
  EXPECT_EQ(prefs().GetInt("息を潜めて", 0), 1);
  EXPECT_TRUE(Announced("息を潜めて"));
  EXPECT_NE(c->warpPoint, 3) << "never the player's room";
  EXPECT_GE(c->warpPoint, 0);
  EXPECT_LE(c->warpPoint, 5);
}

TEST_F(ChaseTest, GivingUpWarpsToARoomPointOtherThanThePlayersOnly) {
  struct RoomCase {
    int room;
    std::set<int> allowed;
  };
  // The player's own room is left out each time. For room 6, which is outside the 0 to 5 range of
  // these warps, point 5 is left out as well.
  for (const RoomCase& k : {RoomCase{3, {0, 1, 2, 4, 5}}, RoomCase{6, {0, 1, 2, 3, 4}}}) {
    SCOPED_TRACE(k.room);
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
      Load();
      StartChase();
      PutPlayer(kRoomSpot[k.room]);
      ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 2.5f));
      seen.insert(c->warpPoint);
    }
    // No seed is set in this test, so the three different points asked for below have to come from
    // the generator moving on between loads.
    for (int w : seen) EXPECT_TRUE(k.allowed.count(w)) << w;
    EXPECT_GE(seen.size(), 3u);
  }
}

TEST_F(ChaseTest, ChaseMusicDiesOutOverThirtyFramesThenTheNormalMusicReturns) {
  StartChase();
  LosePlayer();
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 2.5f));
  // The chase's last frame ends before the fade; it starts on the next.
  EXPECT_FLOAT_EQ(chaseMusic().volume, 0.8f);
  Frames(1);
  // One step is 0.8 / 30, about 0.027, so the first fading frame leaves about 0.773 and the
  // thirtieth reaches silence.
  EXPECT_NEAR(chaseMusic().volume, 0.8f - 0.8f / 30, 1e-5);
  // Starts at 1 because one frame of the fade has already run. The cap of 100 ends the loop if the
  // music never stops.
  int frames = 1;
  while (Find("ChaseBGM")->activeSelf() && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(Find("BGM")->activeSelf());
}

TEST_F(ChaseTest, OverlayBlinksBetweenHalfAndFullDuringTheChaseAndFadesAfter) {
  // With both speeds at 0 the creature can't reach the player 4 units away, so the chase lasts
  // through the six seconds of sampling.
  HoldCreatureStill();
  StartChase();  // the player stays in view: the chase never runs out
  float lo = 1, hi = 0;
  for (int i = 0; i < 6 * 60; ++i) {
    Frames(1);
    ASSERT_EQ(c->motion, CreatureMotion::Run);
    // The first two seconds or so are left out, so the overlay's rise from its starting value
    // doesn't count as the low end of the blink.
    if (i > 120) {
      lo = std::min(lo, filter().color.a);
      hi = std::max(hi, filter().color.a);
    }
  }
  EXPECT_NEAR(lo, 0.5f, 0.02f);
  EXPECT_NEAR(hi, 1.0f, 0.02f);
  LosePlayer();
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 2.5f));
  const float a = filter().color.a;
  Seconds(0.5f);
  EXPECT_NEAR(filter().color.a, a - 0.25f, 0.02f) << "0.5 per second after the chase";
  Seconds(3);
  // Three more seconds are enough to fade even from full, which takes 2. One frame's step is 0.5 /
  // 60, about 0.008, so the band of 0.01 lets the last step land just past zero.
  EXPECT_LE(filter().color.a, 0.01f);
  EXPECT_GT(filter().color.a, -0.01f);
}

TEST_F(ChaseTest, ChasingCreatureWaitsAtADoorKeepsItsChaseClockAndResumesTheChase) {
  HoldCreatureStill();
  StartChase();
  // The door shuts between them (and blocks the view).
  Find("Door")->SetActive(true);
  Frames(1);
  EXPECT_EQ(c->motion, CreatureMotion::Wait);
  EXPECT_TRUE(Get<Door>("Door").isOpen);
  Seconds(0.5f);
  EXPECT_NEAR(c->lostTime, 0.5f, 0.05f) << "the chase clock runs on";
  EXPECT_FLOAT_EQ(chaseMusic().volume, 0.8f) << "no fade while waiting";
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Wait; }, 1));
  EXPECT_EQ(c->motion, CreatureMotion::Run);
  EXPECT_FLOAT_EQ(chaseMusic().volume, 0.8f);
  EXPECT_TRUE(model().GetBool("Run"));
  // The door stays between them: the chase runs out at maxLostTime in all.
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Run; }, 1.2f));
  // The wait used up about 1 of the chase's 2 seconds. Ending within 1.2 more shows that the clock
  // was not restarted on return to Run, which would have taken 2.
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
}

TEST_F(ChaseTest, ChaseClockRunningOutDuringAWaitLosesItWithoutTheAchievement) {
  HoldCreatureStill();
  // Longer than the 2 seconds of the chase clock, so the clock runs out first, while the creature
  // is still waiting at the door.
  c->maxWaitTime = 5;
  StartChase();
  Find("Door")->SetActive(true);
  Frames(1);
  ASSERT_EQ(c->motion, CreatureMotion::Wait);
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Wait; }, 2.5f));
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  EXPECT_EQ(prefs().GetInt("息を潜めて", 0), 0);
}

TEST_F(CreatureTest, WarpSinksByDownDepthTeleportsOnceAtHalfTimeAndEndsAtLocalYZero) {
  PutPlayer(kRoomSpot[5]);
  StartPlay();
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 1));
  // Raised again at once, because the unseen clock also runs during a warp and would cut it short.
  c->maxUndetectTime = 1000;
  EXPECT_EQ(c->warpPoint, 5) << "unseen too long: the player's room";
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 1.1f));
  Transform& m = Find("Creature/Creature")->transform();
  EXPECT_TRUE(Find("Particles/A")->activeSelf() && Find("Particles/B")->activeSelf());
  EXPECT_EQ(footStep().clip->name(), "warp");
  const Vec3 start = CreaturePos();
  float lowest = 0;
  int teleports = 0;
  Vec3 last = start;
  while (c->motion == CreatureMotion::Warp) {
    Frames(1);
    lowest = std::min(lowest, m.localPosition().y);
    // Walking covers about 0.025 units a frame, so a jump of more than 3 can only be the teleport.
    if (HorizontalDistance(CreaturePos(), last) > 3) ++teleports;
    last = CreaturePos();
    // Also keeps the loop from running for ever if the warp doesn't end.
    ASSERT_LT(c->warpTime, 2.1f);
  }
  // The model goes down 2 units in the first second, 2 / 60 a frame, so the lowest point may be
  // off by one frame's step.
  EXPECT_NEAR(lowest, -2.0f, 2.0f / 60 + 1e-4);
  EXPECT_EQ(teleports, 1);
  EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(5)), 0.5f);
  EXPECT_EQ(m.localPosition().y, 0.0f) << "exactly 0";
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_FALSE(Find("Particles/A")->activeSelf() || Find("Particles/B")->activeSelf());
  EXPECT_EQ(footStep().clip->name(), "creature_walk_loop");
}

TEST_F(CreatureTest, AWarpWithoutAModelStillTeleportsAndEnds) {
  // A scene whose creature lacks its "Creature" model child: the model's
  // sinking and rising are skipped, the warp itself is not.
  Load({}, [](std::string& text) {
    // Matches the scene file's exact spacing, so reformatting that file makes the assertion below
    // fail. The root object must keep its name, since Load looks the creature up by it; the check
    // after loading confirms that the child was the one renamed.
    const std::string model = "\"name\": \"Creature\",\n     \"components\"";
    const auto at = text.find(model);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, model.size(), "\"name\": \"Body\",\n     \"components\"");
  });
  ASSERT_EQ(Find("Creature/Creature"), nullptr);
  PutPlayer(kRoomSpot[5]);
  StartPlay();
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 2));
  c->maxUndetectTime = 1000;
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Warp; }, 2.1f)) << "stuck in the warp";
  EXPECT_EQ(c->motion, CreatureMotion::Walk);
  EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(5)), 0.5f);
}

// `room` indexes kRoomSpot and `point` is the waypoint the warp must aim for.
struct UnseenCase {
  int room;
  int point;
};

TEST_F(CreatureTest, UnseenTooLongWarpsToThePointOfThePlayersRoom) {
  for (UnseenCase k : {UnseenCase{0, 0}, UnseenCase{6, 6}, UnseenCase{4, 4}}) {
    SCOPED_TRACE(k.room);
    Load();
    PutPlayer(kRoomSpot[k.room]);
    StartPlay();
    c->maxUndetectTime = 0.05f;
    ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 1));
    c->maxUndetectTime = 1000;
    EXPECT_EQ(c->warpPoint, k.point);
    // Covers the 1 second of Lost and the 2 of the warp, with a second to spare.
    ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Walk; }, 4));
    EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(k.point)), 0.5f);
  }
}

TEST_F(CreatureTest, AtWaypoint7TheSideThePlayerStandsOnPicksTheWay) {
  struct SideCase {
    float playerX;
    int from, next;
  };
  // The player's side picks the way unless it leads back: at x = 15 the creature coming from 0
  // goes to 3, but coming from 3 it goes to 4. The other side mirrors this.
  const SideCase cases[] = {{15, 0, 3}, {-15, 0, 4}, {15, 3, 4}, {-15, 4, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << k.playerX << " from " << k.from);
    Load();
    PutPlayer({k.playerX, 0, -10});
    // Standing on the waypoint it is heading for, the creature arrives as soon as play starts.
    // `prePoint` becoming 7 is the sign that it did.
    c->transform().SetPosition(Waypoint(7));
    c->destPoint = 7;
    c->prePoint = k.from;
    StartPlay();
    ASSERT_TRUE(RunUntil([&] { return c->prePoint == 7; }, 0.2f)) << "the waypoint is reached";
    EXPECT_EQ(c->destPoint, k.next);
    // Equals the player's own x because waypoint 7 lies at x = 0.
    EXPECT_NEAR(c->vec.x, k.playerX, 1e-4) << "player minus the reached waypoint";
  }
}

TEST_F(CreatureTest, ReachingPoint2WithThePlayerInRoom2LosesItselfThenWarpsElsewhere) {
  PutPlayer(kRoomSpot[2]);
  c->transform().SetPosition(Waypoint(2));
  c->destPoint = 2;
  c->prePoint = 6;
  StartPlay();
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 0.5f));
  // Point 2 is out because the player is in that room, and 4 is not accepted either.
  EXPECT_TRUE(c->warpPoint == 0 || c->warpPoint == 1 || c->warpPoint == 3 || c->warpPoint == 5) << c->warpPoint;
  EXPECT_EQ(c->destPoint, 2) << "the way is left as it was";
  EXPECT_EQ(c->prePoint, 6);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 1.1f));
  // Kept aside so the checks after the warp use the point chosen for it, whatever `warpPoint`
  // holds by then.
  const int target = c->warpPoint;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Walk; }, 2.1f));
  EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(target)), 0.5f);
  EXPECT_EQ(c->prePoint, target) << "the patrol restarts from the warp point";
}

TEST_F(CreatureTest, AWarpLandingOnPoint2WithThePlayerInRoom2LosesItselfAgainAtOnce) {
  PutPlayer(kRoomSpot[2]);
  StartPlay();
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 1));
  c->maxUndetectTime = 1000;
  // Being unseen too long aims at the player's own room, even room 2, and that is what brings the
  // creature down on point 2.
  ASSERT_EQ(c->warpPoint, 2);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 1.1f));
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Warp; }, 2.1f));
  // The warp's end restarts the patrol at point 2, which sends it straight
  // back into Lost toward another room point.
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  // The creature did land on point 2; only `warpPoint` has moved on to the next target.
  EXPECT_LT(HorizontalDistance(CreaturePos(), Waypoint(2)), 0.5f);
  EXPECT_TRUE(c->warpPoint == 0 || c->warpPoint == 1 || c->warpPoint == 3 || c->warpPoint == 5) << c->warpPoint;
  EXPECT_TRUE(model().GetBool("Lost"));
  EXPECT_EQ(Find("Creature/Creature")->transform().localPosition().y, 0.0f);
}

TEST_F(CreatureTest, UnseenTimeRunningOutDuringAWarpCutsItShortTowardThePlayersRoom) {
  PutPlayer(kRoomSpot[5]);
  StartPlay();
  c->maxUndetectTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Lost; }, 1));
  // Lost takes up about 1 of the 1.5 seconds, which leaves roughly half a second of warp, short of
  // the teleport at 1 second.
  c->maxUndetectTime = 1.5f;  // runs out half a second into the warp
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Warp; }, 1.1f));
  // Moving the player in mid-warp tells the new target, 0, apart from the old one, 5.
  PutPlayer(kRoomSpot[0]);
  ASSERT_TRUE(RunUntil([&] { return c->motion != CreatureMotion::Warp; }, 1));
  EXPECT_EQ(c->motion, CreatureMotion::Lost);
  EXPECT_LT(c->warpTime, 1.0f) << "cut short in its first half";
  EXPECT_EQ(c->warpPoint, 0) << "toward the player's room now";
  EXPECT_EQ(c->prePoint, 5) << "the exit action restarted the patrol from the old warp point";
  EXPECT_FALSE(Find("Particles/A")->activeSelf());
  // After half a second of sinking at 2 units per second the model is about 1 unit down, so
  // leaving the warp early must also put it back.
  EXPECT_EQ(Find("Creature/Creature")->transform().localPosition().y, 0.0f) << "the model was left sunk";
}

}  // namespace
}  // namespace ky::test
