/*
 * Runs small hand-built scenes through the engine and compares the outcome with numbers worked out
 * from their geometry and motion. The tests add objects through the fixture, advance time with Run
 * (frames of 1/60 s) or Steps (one 0.02 s physics step per frame), and then read ray hits,
 * transforms, velocities or the callbacks stored by Probe. Probe's lists only grow, so a test that
 * counts callbacks over a span clears them or notes their size first. Moves and resizes of a
 * static collider that was already queried or stepped are given a frame before the next check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/physics_fixture.h"
#include "platform/core/registry.h"

namespace ky::test {
namespace {

// ---- rays ----

// Along +Z from the origin: a trigger at 2, a layer-2 box at 3, a wall at 5
// and a layer-3 wall at 10 (each 0.2 thick).
class RayTest : public PhysicsFixture {
 protected:
  // The near faces, where rays along +Z arrive, are at z = 1.9, 2.9, 4.9 and 9.9. The distances
  // expected in the ray tests follow from these.
  void SetUp() override {
    Box("Trigger", {0, 0, 2}, {2, 2, 0.2f}, 0, true);
    Box("Ignored", {0, 0, 3}, {2, 2, 0.2f}, 2);
    Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
    Box("Far", {0, 0, 10}, {2, 2, 0.2f}, 3);
    Steps(1);
  }
};

struct RayCase {
  const char* what;
  // Bit n selects layer n, so 1u << 3 means layer 3 alone.
  std::uint32_t mask;
  QueryTriggers triggers;
  float maxDistance;
  const char* expected;  // nullptr: no hit
};

TEST_F(RayTest, NearestHitHonoursLayersTriggersAndLength) {
  const float inf = std::numeric_limits<float>::infinity();
  const RayCase cases[] = {
      {"default ray skips layer 2 and triggers", kDefaultRaycastLayers, QueryTriggers::Ignore, inf, "Wall"},
      {"layer 3 only", 1u << 3, QueryTriggers::Ignore, inf, "Far"},
      {"every layer", kAllLayers, QueryTriggers::Ignore, inf, "Ignored"},
      {"triggers asked for", kDefaultRaycastLayers, QueryTriggers::Collide, inf, "Trigger"},
      {"too short", kDefaultRaycastLayers, QueryTriggers::Ignore, 4.5f, nullptr},
      {"layer with nothing", 1u << 7, QueryTriggers::Collide, inf, nullptr},
  };
  // The too-short case stops at 4.5, before the wall's face at 4.9, and the trigger it crosses on
  // the way is ignored.
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = world->Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    // The collider and the object are separate fields of the hit, and both must point at the same
    // thing.
    EXPECT_EQ(&hit.collider->gameObject(), hit.gameObject);
  }
}

TEST_F(RayTest, HitReportsPointNormalAndDistance) {
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0.5f, 0.2f, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  // The direction is 2 long, so a distance counted in direction lengths would come out as 2.45.
  // The result has to be in world units.
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // The wall has a collider but no Rigidbody, so there is no body to report.
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RayTest, BufferFormReturnsHitsNearestFirstUpToItsSize) {
  RaycastHit buf[8];
  int n = world->RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buf, 8, 100, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(n, 4);
  const char* order[] = {"Trigger", "Ignored", "Wall", "Far"};
  for (int i = 0; i < n; ++i) EXPECT_EQ(buf[i].gameObject->name(), order[i]) << i;

  // When more colliders are hit than fit, the nearest ones must be kept, not whichever two were
  // found first.
  n = world->RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buf, 2, 100, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(buf[0].gameObject->name(), "Trigger");
  EXPECT_EQ(buf[1].gameObject->name(), "Ignored");

  // The sight test's form: layer 0 only, exactly as long as the gap.
  n = world->RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buf, 5, 4.8f, 1u);
  EXPECT_EQ(n, 0);
  // The ray is now 0.1 longer than the 4.9 gap and reaches the wall. The count stays at one
  // because the layer-0 trigger is skipped by default and the mask drops the box on layer 2.
  n = world->RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buf, 5, 5.0f, 1u);
  EXPECT_EQ(n, 1);
}

TEST_F(RayTest, RayStartingInsideAColliderPassesOutOfIt) {
  RaycastHit hit;
  // The ray starts at the wall's centre. The wall is not reported, not even with every layer
  // allowed, so the first hit is the box at 10.
  ASSERT_TRUE(world->Raycast({0, 0, 5}, {0, 0, 1}, hit, 100, kAllLayers));
  EXPECT_EQ(hit.gameObject->name(), "Far");
}

TEST_F(RayTest, HiddenObjectsLeaveAndRejoinTheWorld) {
  GameObject* wall = scene->Find("Wall");
  // No frame runs between hiding or showing the wall and the next ray, so both changes must reach
  // the world at once.
  wall->SetActive(false);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Far");
  wall->SetActive(true);
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(RayTest, RaysSeeStaticCollidersMovedByCodeOnTheNextFrame) {
  // A door swung aside by its animation must stop blocking the view.
  scene->Find("Wall")->transform().SetPosition({5, 0, 5});
  // The first ray checks that the old place is empty, the second that the collider is at its new
  // place and was not merely lost.
  Run(1.0f / 60.0f);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Far");
  ASSERT_TRUE(world->Raycast({5, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(RayTest, ScaledAndOffsetCollidersUseWorldSize) {
  // The scale applies to the offset as well as to the size: -5 + 1 * 2 puts the centre at z = -3,
  // and a depth of 1 * 2 puts the near face at z = -2.
  BoxCollider& b = Box("Scaled", {0, 0, -5}, {1, 1, 1});
  b.center = {0, 0, 1};                                 // local units
  b.transform().SetLocalScale({1, 1, 2});               // so 2 world units forward, 2 deep
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);  // centre at z = -3, half depth 1
}

TEST_F(RayTest, ResizingAStaticBoxMovesWhereRaysHitIt) {
  BoxCollider& b = Box("Curtain", {0, 0, -5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Half of 0.004 is 0.002, so the face moves from 4.5 to 4.998 away. Bullet's default margin of
  // 0.04 around the box would put the hit well outside the 0.001 tolerance.
  b.size.z = 0.004f;  // thinner than Bullet's usual collision margin
  Run(1.0f / 60.0f);
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 4.998f, 1e-3f);
}

// Exact ray tests per shape, from outside each one.
struct ShapeRayCase {
  const char* what;
  Vec3 origin, dir;
  float distance;  // < 0: a miss
  // Left empty for a miss, where it is not read.
  Vec3 normal;
};

// The capsule's height includes its caps, so its ends are 1.5 from the centre and a ray from 5
// away travels 3.5. The turned box has a corner pointing at the ray, sqrt(2) from its centre. At z
// = 0.5 the 45 degree face lies 0.5 further back, which gives 10 - 1.414 + 0.5 = 9.086.
TEST_F(PhysicsFixture, RaysMeetSpheresCapsulesAndTurnedBoxesWhereTheyAre) {
  Object("Sphere", {0, 0, 10}).AddComponent<SphereCollider>()->radius = 1;
  auto* cap = Object("Capsule", {10, 0, 0}).AddComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  cap->height = 3;
  BoxCollider& turned = Box("Turned", {-10, 0, 0}, {2, 2, 2});
  turned.transform().SetEulerAngles({0, 45, 0});
  Steps(1);
  const float diag = std::sqrt(2.0f);
  const ShapeRayCase cases[] = {
      {"sphere, head on", {0, 0, 0}, {0, 0, 1}, 9, {0, 0, -1}},
      {"sphere, grazing miss", {1.01f, 0, 0}, {0, 0, 1}, -1, {}},
      {"capsule side", {0, 0.5f, 0}, {1, 0, 0}, 9.5f, {-1, 0, 0}},
      {"capsule top cap", {10, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
      {"capsule bottom cap", {10, -5, 0}, {0, 1, 0}, 3.5f, {0, -1, 0}},
      {"turned box face", {0, 0, 0.5f}, {-1, 0, 0}, 10 - diag + 0.5f, {0.7071f, 0, 0.7071f}},
  };
  for (const ShapeRayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = world->Raycast(c.origin, c.dir, hit, 100);
    if (c.distance < 0) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // For unit vectors the dot product is 1 only when they point the same way, so one comparison
    // covers all three components.
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-3f);
  }
}

// Two boxes share one body, the small one centred 1 above the large one. The ray at x = 0 meets
// the small box first. The ray at x = 0.4 passes the small box's half width of 0.25 and lands on
// the large one, whose half width is 0.5.
TEST_F(PhysicsFixture, BodyWithSeveralCollidersReportsWhichOneWasHitOrTouched) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& o = Object("Cart", {0, 2, 0});
  auto* low = o.AddComponent<BoxCollider>();
  low->size = {1, 0.5f, 1};
  auto* high = o.AddComponent<BoxCollider>();
  high->size = {0.5f, 0.5f, 0.5f};
  high->center = {0, 1, 0};
  auto* rb = o.AddComponent<Rigidbody>();
  // With no turning the cart cannot tip over, so each resting height follows from the box sizes
  // alone.
  rb->freezeRotation = true;
  auto* probe = o.AddComponent<Probe>();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, high);
  EXPECT_EQ(hit.rigidbody, rb);
  ASSERT_TRUE(world->Raycast({0.4f, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, low);
  Run(2);
  ASSERT_FALSE(probe->collisions.empty());
  EXPECT_EQ(probe->collisions[0].thisCollider, low);
  // The large box is 0.5 high and centred on the origin, so the origin rests 0.25 above the floor.
  EXPECT_NEAR(rb->transform().position().y, 0.25f, 0.02f);
  // Hiding one collider reshapes the body; the other keeps it up.
  low->SetEnabled(false);
  Run(1);
  EXPECT_NEAR(rb->transform().position().y, -0.75f, 0.03f);  // the small box, 1 above the origin, rests on the floor
}

TEST_F(PhysicsFixture, AKinematicBodyMovedByCodePushesDynamicBodies) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& pusher = Object("Pusher", {-2, 0.5f, 0});
  pusher.AddComponent<BoxCollider>()->size = {0.5f, 1, 2};
  pusher.AddComponent<Rigidbody>()->isKinematic = true;
  Rigidbody& ball = Ball("Ball", {0, 0.3f, 0}, 0.3f);
  Run(0.5f);
  // Each frame moves the pusher 0.05, which is 3 m/s and takes it from x = -2 to x = 1. Its
  // leading face is 0.25 ahead of its centre, so the ball's centre must end up beyond that face.
  for (int i = 0; i < 60; ++i) {
    pusher.transform().Translate({0.05f, 0, 0});
    ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
  }
  EXPECT_GT(ball.transform().position().x, pusher.transform().position().x + 0.25f);
  EXPECT_GT(ball.transform().position().x, 0.5f);
}

// The collider is given no shape of its own and is hit where the MeshShape on the same object has
// its surface. The sphere's centre is at z = 3 with a world radius of 1, so the front is 2 away.
// The wide tolerance allows for flat triangles lying slightly inside the true sphere.
TEST_F(RayTest, MeshColliderIsHitOnItsTriangles) {
  GameObject& o = Object("Ramp", {0, -1, 3});
  auto* shape = o.AddComponent<MeshShape>();
  shape->primitive = "sphere";
  shape->radius = 0.5f;
  o.transform().SetLocalScale({2, 2, 2});
  o.AddComponent<MeshCollider>();
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, -1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &o);
  EXPECT_NEAR(hit.distance, 2.0f, 0.05f);  // radius 1 after scaling
}

TEST_F(RayTest, OverlapSphereFindsCollidersItTouches) {
  Collider* buf[8];
  // This sphere reaches z = 5, past the wall's face at 4.9, but its other side at z = 4 stays
  // clear of the box that ends at 3.1.
  int n = world->OverlapSphere({0, 0, 4.5f}, 0.5f, buf, 8);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(buf[0]->gameObject().name(), "Wall");
  EXPECT_EQ(world->OverlapSphere({0, 0, 2.5f}, 0.3f, buf, 8), 0);  // trigger ignored, nothing else near
  // A radius of 0.3 spans z from 2.2 to 2.8, between the faces at 2.1 and 2.9. With 0.45 it spans
  // 2.05 to 2.95 and touches both boxes, but the default layers drop the one on layer 2, so only
  // the trigger counts.
  EXPECT_EQ(world->OverlapSphere({0, 0, 2.5f}, 0.45f, buf, 8, kDefaultRaycastLayers, QueryTriggers::Collide), 1);
}

// ---- triggers ----

class TriggerTest : public PhysicsFixture {
 protected:
  // The player's ball has no gravity and starts 1 unit from the centre of a trigger of radius 3,
  // so it stays inside until a test moves or hides it. Both objects carry a Probe, which lets
  // tests check each side of the pair.
  void SetUp() override {
    GameObject& sphere = Object("Detector", {0, 0, 0});
    auto* s = sphere.AddComponent<SphereCollider>();
    s->radius = 3;
    s->isTrigger = true;
    detector = sphere.AddComponent<Probe>();
    Rigidbody& rb = Ball("Player", {1, 0, 0}, 0.4f, false);
    body = &rb;
    player = rb.gameObject().AddComponent<Probe>();
  }
  Probe* detector = nullptr;
  Probe* player = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(TriggerTest, StayComesOncePerPhysicsStepOnBothSides) {
  Run(0.05f);  // let both enter
  detector->stays.clear();
  player->stays.clear();
  std::uint64_t before = world->stepCount();
  Run(1.0f);  // 60 frames, 50 steps
  // The callbacks are compared with the world's own step counter. Delivery once per frame would
  // give 60 and fail.
  std::uint64_t steps = world->stepCount() - before;
  EXPECT_EQ(steps, 50u);
  EXPECT_EQ(detector->stays.size(), steps);
  EXPECT_EQ(player->stays.size(), steps);
  ASSERT_FALSE(detector->stays.empty());
  EXPECT_EQ(detector->stays[0], body->gameObject().GetComponent<SphereCollider>());
  EXPECT_EQ(player->stays[0], detector->gameObject().GetComponent<SphereCollider>());
}

TEST_F(TriggerTest, StayKeepsComingForASleepingBody) {
  Steps(1);
  body->Sleep();
  Steps(1);
  detector->stays.clear();
  Steps(10);
  // The body must still be asleep after the ten steps, which shows that the callbacks did not come
  // from waking it.
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(detector->stays.size(), 10u);
}

TEST_F(TriggerTest, NoStayAfterTheColliderLeftOrWasHidden) {
  Steps(3);
  ASSERT_FALSE(detector->stays.empty());
  body->transform().SetPosition({3.5f, 0, 0});  // still overlapping the sphere's bounds, but outside it
  // At x = 3.5 the ball's nearest point is 3.1 from the centre, just outside the radius of 3. One
  // step is allowed for the exit before the list is cleared and watched.
  Steps(1);
  detector->stays.clear();
  Steps(10);
  EXPECT_TRUE(detector->stays.empty());

  body->transform().SetPosition({0, 0, 0});
  Steps(2);
  ASSERT_FALSE(detector->stays.empty());
  body->gameObject().SetActive(false);
  // Unlike the exit above, hiding gets no step of grace: the list is cleared straight away and not
  // one more callback may arrive.
  detector->stays.clear();
  Steps(10);
  EXPECT_TRUE(detector->stays.empty());
}

TEST_F(TriggerTest, HidingTheOtherDuringACallbackStopsItsDelivery) {
  // A trigger-stay handler that hides the player: the player's own
  // components must not then hear about the trigger in the same step.
  struct Hider : Component {
    GameObject* target = nullptr;
    void OnTriggerStay(Collider&) override { target->SetActive(false); }
  };
  registry.Register<Hider>("Hider");
  detector->gameObject().AddComponent<Hider>()->target = &body->gameObject();
  // One step has to deliver the detector's side first, because only then can the handler hide the
  // player before the player's own Probe is called.
  Steps(1);
  EXPECT_FALSE(body->gameObject().activeSelf());
  EXPECT_TRUE(player->stays.empty());
}

TEST_F(TriggerTest, StaticSceneryInsideAStaticTriggerIsNotReported) {
  Box("Wall", {0, 0, 1}, {1, 1, 1});
  Steps(2);
  // The player's ball is inside the trigger too and is reported, so the list is searched by name
  // instead of being expected to be empty.
  for (Collider* c : detector->stays) EXPECT_NE(c->gameObject().name(), "Wall");
}

// The trigger and the solid ball sit on the same body. The trigger's lower edge starts at y = 2.5,
// far above the table's top at 0.1. The ball falls 2.8 units in about 0.76 s and then rests with
// the table well inside the trigger's radius of 0.5.
TEST_F(PhysicsFixture, ATriggerOnABodyRidesWithIt) {
  Box("Table", {0, 0, 0}, {1, 0.2f, 1});
  Rigidbody& rb = Ball("Carrier", {0, 3, 0}, 0.1f);
  auto* reach = rb.gameObject().AddComponent<SphereCollider>();
  reach->radius = 0.5f;
  reach->isTrigger = true;
  auto* probe = rb.gameObject().AddComponent<Probe>();
  Steps(2);
  EXPECT_TRUE(probe->stays.empty());  // 3 units up: the table is out of reach
  Run(1.5f);                            // falls onto the table
  ASSERT_FALSE(probe->stays.empty());
  EXPECT_EQ(probe->stays.back()->gameObject().name(), "Table");
  // The trigger never reports its own body's collider.
  for (Collider* c : probe->stays) EXPECT_NE(&c->gameObject(), &rb.gameObject());
}

TEST_F(PhysicsFixture, ResizedTriggerBoxCatchesABodyItMissedBefore) {
  BoxCollider& box = Box("Curtain", {0, 0, 0}, {1, 1, 1}, 0, true);
  auto* probe = box.gameObject().AddComponent<Probe>();
  Ball("Body", {2, 0, 0}, 0.2f, false);
  Steps(3);
  EXPECT_TRUE(probe->stays.empty());
  // The fields are written directly, with no call to announce the change, so the next step has to
  // notice it by itself.
  box.size.x = 4.5f;  // reaches 2.25: touches the ball (1.8 to 2.2)
  Steps(1);
  EXPECT_EQ(probe->stays.size(), 1u);
  // With a width of 4.5 the box now spans x from -5.25 to -0.75, clear of the ball.
  box.center.x = -3;  // the centre moves it away again
  probe->stays.clear();
  Steps(2);
  EXPECT_TRUE(probe->stays.empty());
}

// ---- bodies ----

class StoneTest : public PhysicsFixture {
 protected:
  // The stone's lowest point starts 0.9 above the floor. The stone and the floor each have a
  // Probe, so both views of one contact can be compared.
  void SetUp() override {
    floor = &Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    stone = &Ball("Stone", {0, 1, 0}, 0.1f);
    stone->gameObject().GetComponent<SphereCollider>()->bounciness = 0.6f;
    probe = stone->gameObject().AddComponent<Probe>();
    floorProbe = floor->gameObject().AddComponent<Probe>();
  }
  BoxCollider* floor = nullptr;
  Rigidbody* stone = nullptr;
  Probe* probe = nullptr;
  Probe* floorProbe = nullptr;
};

TEST_F(StoneTest, EachBounceStartsACollisionAndTheStoneFallsAsleep) {
  // Negative means still awake. The loop ends at the first sleeping frame or after 6 s.
  float asleepAt = -1;
  for (int frame = 0; frame < 60 * 6 && asleepAt < 0; ++frame) {
    ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
    if (stone->IsSleeping()) asleepAt = static_cast<float>(frame) / 60.0f;
  }
  EXPECT_GE(probe->collisions.size(), 2u) << "one collision start per bounce";
  EXPECT_EQ(floorProbe->collisions.size(), probe->collisions.size());
  EXPECT_GE(asleepAt, 0.0f) << "the stone never came to rest";
  EXPECT_LT(asleepAt, 5.0f);
  EXPECT_NEAR(stone->transform().position().y, 0.1f, 0.02f);

  ASSERT_FALSE(probe->collisions.empty());
  const Collision& first = probe->collisions[0];
  EXPECT_EQ(first.collider, floor);
  EXPECT_EQ(first.gameObject, &floor->gameObject());
  EXPECT_EQ(first.rigidbody, nullptr);
  EXPECT_GT(first.normal.y, 0.99f);  // from the floor toward the stone
  EXPECT_NEAR(first.point.y, 0.0f, 0.05f);
  // The stone falls 0.9 and lands at about 4.2 m/s. The value is positive although the stone moves
  // down, so it is the other side's velocity minus its own: 0 - (-4.2).
  EXPECT_NEAR(first.relativeVelocity.y, std::sqrt(2 * 9.81f * 0.9f), 0.4f);  // impact speed
  // The floor sees the same contact mirrored: its normal points down, and the stone's body is the
  // other one.
  EXPECT_LT(floorProbe->collisions[0].normal.y, -0.99f);
  EXPECT_EQ(floorProbe->collisions[0].rigidbody, stone);
}

// A thrown stone lands turned: reading its size back from a turned matrix
// must not count as a resize, or the rebuilt body wakes every step and
// never comes to rest.
TEST_F(PhysicsFixture, ATurnedBodyAtRestFallsAsleep) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  // Each turn changes which side stands upright. At (90, 0, 0) the 0.12 z side is vertical, so
  // half the height is 0.06 and the centre is placed at 0.061.
  for (Vec3 euler : {Vec3(90, 0, 0), Vec3(90, 37, 0), Vec3(0, 0, 90)}) {
    GameObject& o = Object("Stone", {0, 0, 0});
    o.transform().SetEulerAngles(euler);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {0.12f, 0.1f, 0.12f};
    // Resting on the floor: half its turned height above it.
    o.transform().SetPosition({0, box->bounds().extents.y + 0.001f, 0});
    // The body is added only after the final pose is set, so it starts at rest just above the
    // floor instead of dropping from somewhere else.
    auto* rb = o.AddComponent<Rigidbody>();
    rb->mass = 0.05f;
    Run(3);
    EXPECT_TRUE(rb->IsSleeping()) << "turned " << euler.x << "," << euler.y << "," << euler.z;
    // The next box is placed on the same spot, so this one has to leave the world first.
    o.SetActive(false);
  }
}

TEST_F(StoneTest, RestingStoneStartsNoNewCollisionsAndWakesWhenPushed) {
  Run(5);
  ASSERT_TRUE(stone->IsSleeping());
  std::size_t n = probe->collisions.size();
  Run(1);
  // A contact that merely continues must not count as a new start.
  EXPECT_EQ(probe->collisions.size(), n);
  stone->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  // Checked before any step runs, so AddForce itself must wake the body.
  EXPECT_FALSE(stone->IsSleeping());
  // At 3 m/s upward the stone rises about 0.46 and is back after about 0.61 s, so it has time to
  // land again.
  Run(1.5f);
  EXPECT_GT(probe->collisions.size(), n) << "landing again is a new contact";
}

TEST_F(StoneTest, ARollingStoneComesToRestOnTheFloor) {
  stone->AddForce({4, 0, 0}, ForceMode::VelocityChange);
  Run(4);
  EXPECT_TRUE(stone->IsSleeping());
  Vec3 p = stone->transform().position();
  EXPECT_NEAR(p.y, 0.1f, 0.02f);
  // The first fall takes about 0.43 s, and at 4 m/s that alone carries the stone about 1.7 along
  // x. The floor ends at x = 5.
  EXPECT_GT(p.x, 1.0f);
  EXPECT_LT(p.x, 5.0f);  // still on the floor
}

TEST_F(StoneTest, ADoorSweptIntoARestingStoneWakesAndPushesIt) {
  Run(4);
  ASSERT_TRUE(stone->IsSleeping());
  BoxCollider& door = Box("Door", {-0.5f, 0.5f, 0}, {0.1f, 1, 1});
  for (int i = 0; i < 80; ++i) {  // 0.6 m/s, ending 0.3 past where the stone lay
    door.transform().Translate({0.01f, 0, 0});
    ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
  }
  // Pushed ahead of the door, not passed through (a door moved without a
  // kinematic body only pushes by depenetration, so the stone lags a little).
  EXPECT_GT(stone->transform().position().x, door.transform().position().x + 0.05f);
}

TEST_F(StoneTest, ThrownStoneStartsWhereCodePlacedIt) {
  Run(3);
  // Hidden, moved, shown and thrown in one go, as a throw does.
  stone->gameObject().SetActive(false);
  stone->transform().SetPosition({-2, 1.5f, 0});
  stone->gameObject().SetActive(true);
  stone->AddForce({4, 0, 0}, ForceMode::VelocityChange);
  // One step at 4 m/s moves the stone 0.08, from -2 to -1.92. A body that kept its old resting
  // pose would start near the origin instead.
  Steps(1);
  Vec3 p = stone->transform().position();
  EXPECT_NEAR(p.x, -2 + 4 * 0.02f, 0.01f);
  EXPECT_NEAR(stone->velocity().x, 4.0f, 0.01f);
  // A visible body moved by code follows too (a teleport), keeping its velocity.
  stone->transform().SetPosition({3, 2, 0});
  Steps(1);
  // The velocity set by the throw is still 4 m/s, so this step adds another 0.08 from the new
  // place.
  EXPECT_NEAR(stone->transform().position().x, 3 + 4 * 0.02f, 0.01f);
}

TEST_F(PhysicsFixture, GravitySwitchAndKinematicBodies) {
  Rigidbody& floating = Ball("Floating", {0, 5, 0}, 0.2f, false);
  Rigidbody& falling = Ball("Falling", {2, 5, 0}, 0.2f, true);
  Rigidbody& kin = Ball("Kinematic", {4, 5, 0}, 0.2f, true);
  kin.isKinematic = true;
  // In half a second a free fall covers about 1.23, from 5 to about 3.77. The kinematic ball has
  // gravity switched on and must stay where it is all the same.
  Run(0.5f);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5.0f);
  EXPECT_LT(falling.transform().position().y, 4.0f);
  EXPECT_FLOAT_EQ(kin.transform().position().y, 5.0f);
  floating.useGravity = true;  // as a break releases its pieces
  Run(0.5f);
  EXPECT_LT(floating.transform().position().y, 4.0f);
}

TEST_F(PhysicsFixture, ExplosionPushesNearerBodiesHarderAndLeavesFarOnesStill) {
  Rigidbody& near = Ball("Near", {1, 0, 0}, 0.2f, false);
  Rigidbody& mid = Ball("Mid", {0, 0, -3}, 0.2f, false);
  Rigidbody& far = Ball("Far", {0, 6, 0}, 0.2f, false);
  Steps(1);
  // The push weakens in a straight line with distance and is gone at the radius of 5. At distance
  // 1 the force is 200 * 0.8 = 160, which gives 3.2 m/s over one step, and at distance 3 it is 80,
  // giving 1.6. The far body, 6 away, gets nothing.
  for (Rigidbody* rb : {&near, &mid, &far}) rb->AddExplosionForce(200, {0, 0, 0}, 5);
  Steps(1);
  // A force of 200 over one 0.02 s step on 1 kg: 4 m/s at the centre.
  EXPECT_NEAR(glm::length(near.velocity()), 4.0f * (1 - 1.0f / 5), 1e-3f);
  EXPECT_NEAR(glm::length(mid.velocity()), 4.0f * (1 - 3.0f / 5), 1e-3f);
  // More than 99 percent of the speed must lie along the line away from the blast's centre.
  EXPECT_GT(near.velocity().x, 0.99f * glm::length(near.velocity()));
  EXPECT_LT(mid.velocity().z, -0.99f * glm::length(mid.velocity()));
  EXPECT_EQ(far.velocity(), Vec3(0));
  EXPECT_EQ(far.transform().position(), Vec3(0, 6, 0));
  // Only during that step: the bodies then coast.
  Vec3 v = near.velocity();
  Steps(3);
  EXPECT_NEAR(glm::length(near.velocity() - v), 0.0f, 1e-4f);
}

// VelocityChange ignores mass and adds 1. Impulse divides by the mass of 2 and adds 0.5. Both show
// in the velocity at once, while Force acts over the next step and adds 100 / 2 * 0.02 = 1.
TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
  Rigidbody& rb = Ball("B", {0, 0, 0}, 0.2f, false);
  rb.mass = 2;
  Steps(1);
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);
  rb.AddForce({1, 0, 0}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.5f);
  rb.AddForce({100, 0, 0}, ForceMode::Force);  // 100 N on 2 kg for 0.02 s
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 2.5f, 1e-4f);
}

// ---- the player's body ----

class PlayerBodyTest : public PhysicsFixture {
 protected:
  // The capsule's centre is half its height above the origin, so the object's position is at its
  // feet. It starts 0.05 above the floor and gets half a second to settle before each test.
  void SetUp() override {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    wall = &Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 40});  // its face at x = 2
    GameObject& p = Object("Player", {0, 0.05f, 0});
    auto* cap = p.AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    cap->center = {0, 0.9f, 0};
    capsule = cap;
    body = p.AddComponent<Rigidbody>();
    body->freezeRotation = true;
    Run(0.5f);
  }
  // Sets the velocity every frame, as the player's movement does.
  void Push(Vec3 v, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
      // This overwrites all three components. With v.y at 0, the fall speed gained since the last
      // frame is dropped each time.
      body->SetVelocity(v);
      ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
    }
  }
  BoxCollider* wall = nullptr;
  CapsuleCollider* capsule = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(PlayerBodyTest, StopsAtAWallAndStaysUpright) {
  Push({3, 0, 0}, 2.0f);
  Vec3 p = body->transform().position();
  // The capsule's centre stops one radius short of the wall, at x = 1.6. The two bounds allow 0.02
  // of sinking in and 0.05 of standing off.
  EXPECT_LT(p.x, 2.0f - 0.4f + 0.02f);
  EXPECT_GT(p.x, 2.0f - 0.4f - 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f);
  EXPECT_LT(AngleBetween(body->transform().rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(PlayerBodyTest, SlidesAlongAWallWhenPushedIntoItAtAnAngle) {
  capsule->friction = 0;  // the player's body is frictionless
  Push({3, 0, 0}, 1.0f);
  // Measured once the player is already against the wall, so the second push shows the sliding
  // alone.
  float z0 = body->transform().position().z;
  Push({3, 0, 3}, 1.0f);
  Vec3 p = body->transform().position();
  EXPECT_GT(p.z - z0, 2.5f);  // nearly the full 3 units along the wall
  EXPECT_LT(p.x, 2.0f - 0.4f + 0.02f);
  EXPECT_LT(AngleBetween(body->transform().rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(PlayerBodyTest, AClosedDoorSwungIntoPlaceByCodeStopsThePlayer) {
  BoxCollider& door = Box("Door", {-3, 1, 5}, {0.1f, 2, 1.2f});
  // Lets the world step with the door at its first place, so the move below is a change to a
  // collider it already holds.
  Push({0, 0, 0}, 0.1f);
  door.transform().SetPosition({0, 1, 1.5f});
  door.transform().SetEulerAngles({0, 90, 0});  // now across the way, its face at z = 1.45
  Push({0, 0, 3}, 1.5f);
  // The turned door covers x from -0.6 to 0.6, across the player's path. With nothing in the way
  // the push would carry the player 4.5 along z, but the centre must stop near 1.05.
  EXPECT_LT(body->transform().position().z, 1.45f - 0.4f + 0.02f);
}

// ---- debug view and registration ----

TEST_F(PhysicsFixture, DebugViewDrawsEachColliderInItsColour) {
  Box("Static", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  std::vector<DebugLine> lines;
  world->AppendDebugLines(lines);
  // A box is drawn as its 12 edges, each 1 long for a unit cube.
  ASSERT_EQ(lines.size(), 12u);
  for (const DebugLine& l : lines) {
    EXPECT_NEAR(glm::length(l.b - l.a), 1.0f, 1e-4f);
    EXPECT_EQ(l.color, lines[0].color);
  }
  Box("Trigger", {0, 0, 3}, {1, 1, 1}, 0, true);
  Ball("Ball", {0, 5, 0}, 0.5f);
  Steps(1);
  lines.clear();
  world->AppendDebugLines(lines);
  EXPECT_GT(lines.size(), 24u);
  // Lines come in the order the colliders were added: 0 to 11 for the static box, 12 to 23 for the
  // trigger, and the ball's after that. This is why index 12 and the last line stand for the other
  // two kinds.
  EXPECT_FALSE(lines[12].color == lines[0].color);         // trigger
  EXPECT_FALSE(lines.back().color == lines[0].color);      // body
  EXPECT_FALSE(lines.back().color == lines[12].color);
}

TEST_F(PhysicsFixture, RegistryDeclaresSceneFieldsAndChannels) {
  const ComponentType* box = registry.Find("BoxCollider");
  ASSERT_NE(box, nullptr);
  // Scene files refer to fields by these strings, so a renamed or dropped one would break scenes
  // without any compile error.
  for (const char* f : {"center", "size", "isTrigger", "friction", "bounciness"})
    EXPECT_NE(box->FindField(f), nullptr) << f;
  const ComponentType* rb = registry.Find("Rigidbody");
  ASSERT_NE(rb, nullptr);
  for (const char* f : {"mass", "isKinematic", "useGravity", "freezeRotation", "drag", "angularDrag"})
    EXPECT_NE(rb->FindField(f), nullptr) << f;
  for (const char* t : {"SphereCollider", "CapsuleCollider", "MeshCollider"}) EXPECT_NE(registry.Find(t), nullptr) << t;

  BoxCollider& b = Box("Curtain", {0, 0, 0}, {1, 1, 1});
  const AnimatableProperty* sx = box->FindAnimatable("size.x");
  ASSERT_NE(sx, nullptr);
  // The setter is handed the component and writes a single axis, which lets an animation change
  // the width and leave the other two sizes alone.
  sx->set(b, 0.25f);
  EXPECT_FLOAT_EQ(b.size.x, 0.25f);
  EXPECT_NE(box->FindAnimatable("center.x"), nullptr);
}

}  // namespace
}  // namespace ky::test
