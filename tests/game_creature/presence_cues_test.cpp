// The creature's presence cues: the chase radar on the creature scene, the
// self-fading voice and the flattening plane on a scene of their own.
#include "creature_fixture.h"
#include "game/creature/presence_cues.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

// Builds a radar by hand on the loaded creature scene: a marker under a centre point under a
// canvas, with the radar itself on the player's camera. The creature is held still and play is
// started, so each test only has to place and turn the player.
class RadarTest : public CreatureTest {
 protected:
  void SetUp() override {
    // The size is set before loading and the expected numbers rest on it: the radius of 240 and
    // the screen centre at 540, 304.
    engine.screen.width = 1080;
    engine.screen.height = 608;
    Load();
    Scene& s = *engine.scene();
    GameObject& canvas = s.CreateObject("RadarCanvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& center = s.CreateObject("Center", &canvas);
    auto* centerRect = center.AddComponent<RectTransform>();
    GameObject& marker = s.CreateObject("Marker", &center);
    markerRect = marker.AddComponent<RectTransform>();
    radar = Find("Player/Camera")->AddComponent<CreatureRadar>();
    radar->creature = &c->gameObject();
    radar->rectTransform = markerRect;
    radar->centerPoint = centerRect;
    // Deliberately off zero, so that a later reading of zero shows that the radar moved it.
    centerRect->anchoredPosition = {30, 40};
    HoldCreatureStill();
    StartPlay();
  }
  CreatureRadar* radar = nullptr;
  RectTransform* markerRect = nullptr;
};

// The width is divided by four and a half: 1080 / 4.5 = 240.
TEST_F(RadarTest, RadiusIsAQuarterAndAHalfOfTheScreenWidth) { EXPECT_FLOAT_EQ(radar->radius, 240); }

TEST_F(RadarTest, HiddenOutsideAChaseWhereverTheCreatureIs) {
  // 20 units behind the creature, out of its sphere, turned away from it:
  // a chase would show the marker, but there is none.
  PutPlayerRelative(-20);
  Find("Player")->transform().SetEulerAngles({0, 180, 0});
  Frames(2);
  EXPECT_NE(c->motion, CreatureMotion::Run);
  EXPECT_FALSE(markerRect->gameObject().activeSelf());
  EXPECT_EQ(radar->centerPoint->anchoredPosition, Vec2(0, 0)) << "the centre is pinned every frame";
}

TEST_F(RadarTest, ChasingCreatureAheadHidesTheMarkerAndBehindShowsItMirrored) {
  PutPlayerRelative(4);
  Find("Player")->transform().SetEulerAngles({0, 180, 0});  // facing the creature
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  Frames(1);
  EXPECT_FALSE(markerRect->gameObject().activeSelf()) << "near the screen centre";

  // Only the player turns; the chase goes on, so the change in the marker comes from the view
  // alone.
  Find("Player")->transform().SetEulerAngles({0, 0, 0});  // back to the creature
  Frames(1);
  ASSERT_EQ(c->motion, CreatureMotion::Run);
  EXPECT_TRUE(markerRect->gameObject().activeSelf());
  const Vec3 p = Get<Camera>("Player/Camera").WorldToScreenPoint(CreaturePos());
  ASSERT_LT(p.z, 0);
  // A point behind the camera projects mirrored, so its offset from the screen centre is negated.
  // A projection at 640, 304 gives -100, 0, which scaled to the radius puts the marker at -240, 0.
  const Vec2 v = -Vec2(p.x - 540, p.y - 304);
  const Vec2 want = Normalized(v) * 240.0f;
  EXPECT_NEAR(markerRect->anchoredPosition.x, want.x, 1e-3);
  EXPECT_NEAR(markerRect->anchoredPosition.y, want.y, 1e-3);
}

// Runs the cues in an App of its own with a small scene file, apart from the creature scene. `log`
// is declared before `app` so that it outlives the App built on it.
class CuesTest : public testing::Test {
 protected:
  void SetUp() override {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    app = std::make_unique<App>(log, o);
    auto scene = LoadSceneFile(engine(), std::string(KURAYAMI_SOURCE_DIR) + "/tests/game_creature/scenes/cues.json");
    ASSERT_TRUE(scene) << scene.error();
    engine().SetScene(std::move(scene.value()));
  }
  Engine& engine() { return app->engine(); }
  GameObject& Find(const char* p) { return *engine().scene()->Find(p); }
  void Run(float seconds, float dt) {
    // Adding 0.5 rounds to the nearest whole frame; 0.1 seconds at 60 frames a second is 6 frames
    // even if the division comes out just under.
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) ASSERT_TRUE(engine().Frame(dt).ok());
  }
  CaptureLog log;
  std::unique_ptr<App> app;
};

TEST_F(CuesTest, VoicePlaysFadesOverItsFadeTimeAtAnyFrameRateThenHidesReadyForTheNext) {
  // Both rates use the same voice object, so the second pass also depends on the first having left
  // it hidden and at full volume.
  for (float dt : {1.0f / 60, 1.0f / 20}) {
    SCOPED_TRACE(dt);
    GameObject& voice = Find("Voice");
    auto& source = *voice.GetComponent<AudioSource>();
    voice.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    Run(1.0f + dt, dt);  // playTime, then the fade begins
    Run(1.0f, dt);
    // At 20 frames a second one frame changes the volume by 0.025, so the tolerance allows for
    // about two frames of drift.
    EXPECT_NEAR(source.volume, 0.5f, 0.06f) << "half way through the 2 s fade";
    EXPECT_TRUE(voice.activeSelf());
    Run(1.0f + dt, dt);
    EXPECT_FALSE(voice.activeSelf()) << "silent 2 s after the fade began";
    EXPECT_FLOAT_EQ(source.volume, 1.0f) << "full volume restored for the next time";
  }
}

TEST_F(CuesTest, PlaneFlattensOnlyAfterBeingRestoredOnceAndTheCreatureWins) {
  Transform& plane = Find("Plane").transform();
  Transform& player = Find("PlayerBody").transform();
  Transform& creature = Find("CreatureBody").transform();
  Run(0.1f, 1.0f / 60);
  EXPECT_FLOAT_EQ(plane.localScale().z, 1) << "starts in the flattened state with the scene's own scale";
  // The scale stays at 1, but this step matters: being far once puts the plane in its restored
  // state, and only from there can coming near flatten it.
  player.SetPosition({3, 0, 0});  // too far
  Run(0.1f, 1.0f / 60);
  EXPECT_FLOAT_EQ(plane.localScale().z, 1);
  player.SetPosition({1.5f, 0, 0});
  Run(0.1f, 1.0f / 60);
  EXPECT_FLOAT_EQ(plane.localScale().z, 0.001f);
  EXPECT_FLOAT_EQ(plane.localScale().x, 1);
  // The player has not moved and would still flatten the plane; the creature's being near
  // overrides that.
  creature.SetPosition({1.7f, 0, 0});  // both near: restored
  Run(0.1f, 1.0f / 60);
  EXPECT_FLOAT_EQ(plane.localScale().z, 1);
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

TEST(CollisionDetectorBinding, AnOperationThatTakesNoColliderIsALoadError) {
  CaptureLog log;
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  App app(log, o);
  // The door and its SlideDoor are both present, so the binding can fail only on the operation,
  // not on a missing target.
  const char* text = R"({"objects": [
    {"name": "Door", "components": [{"type": "SlideDoor"}]},
    {"name": "Sphere", "components": [{"type": "SphereCollider", "isTrigger": true},
      {"type": "CollisionDetector", "onTriggerStay": [{"target": "Door", "component": "SlideDoor", "op": "Open"}]}]}]})";
  auto scene = LoadSceneText(app.engine(), text, "Bad", "bad.json");
  ASSERT_FALSE(scene);
  // The message has to name the object, the event list and the reason, so that the faulty entry
  // can be found in a large scene file.
  EXPECT_NE(scene.error().find("Sphere"), std::string::npos) << scene.error();
  EXPECT_NE(scene.error().find("onTriggerStay"), std::string::npos) << scene.error();
  EXPECT_NE(scene.error().find("no operation 'Open' that takes a collider"), std::string::npos) << scene.error();
}

}  // namespace
}  // namespace ky::test
