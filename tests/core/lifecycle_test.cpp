/*
 * Pins down the order in which the engine runs component hooks, physics steps, delayed calls and
 * scene switches. Components write "object.hook" strings through Note into the fixture's event
 * list, which the tests empty with Take or TakeAll and compare with the expected sequence. A test
 * builds a scene, hands it to SetScene to activate it, then advances time with Frames in steps it
 * chooses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/instance_slot.h"

namespace ky {
namespace {

// Links components to the running test's event list. It is null outside SetUp to TearDown, and
// Note then drops the event, so a hook that runs while the fixture is being destroyed records
// nothing.
std::vector<std::string>* g_events = nullptr;

void Note(const Component& c, const std::string& what) {
  if (g_events) g_events->push_back(c.gameObject().name() + "." + what);
}

class Recorder : public Component {
 public:
  void OnCreate() override { Note(*this, "create"); }
  void OnEnable() override { Note(*this, "enable"); }
  void OnStart() override { Note(*this, "start"); }
  void OnPhysicsStep() override { Note(*this, "physics"); }
  void OnFrame() override { Note(*this, "frame"); }
  void OnDisable() override { Note(*this, "disable"); }
  void Ping() { Note(*this, "ping"); }
};

// A component without per-frame hooks: never visited by the loop.
class Quiet : public Component {
 public:
  void Ping() { Note(*this, "ping"); }
};

class Single : public Component {
 public:
  static InstanceSlot<Single> instance;
  // Claiming on creation makes the order of creation decide which instance holds the slot.
  void OnCreate() override { instance.Claim(this); }
};
// Static, so it outlives the engine and scenes of each test.
InstanceSlot<Single> Single::instance;

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    // The name given to Op is the one CallLater, IsCallPending and CancelCall take.
    registry.Register<Recorder>("Recorder").Op("Ping", &Recorder::Ping);
    registry.Register<Quiet>("Quiet").Op("Ping", &Quiet::Ping);
    registry.Register<Single>("Single");
  }
  void TearDown() override { g_events = nullptr; }
  // Empties the list as it reads it, so each call returns only what happened since the one before.
  std::vector<std::string> TakeAll() { return std::exchange(events, {}); }
  // Events without the physics steps, whose count depends on accumulated time.
  std::vector<std::string> Take() {
    auto all = TakeAll();
    std::erase_if(all, [](const std::string& e) { return e.ends_with(".physics"); });
    return all;
  }
  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine.Frame(dt).ok());
  }

  std::vector<std::string> events;
  CaptureLog log;
  ComponentRegistry registry;
  // Declared after the log and registry it is built with, so it is also destroyed before them.
  Engine engine{log, registry};
};

using Events = std::vector<std::string>;

// Physics time adds up across frames: the first 0.01 s is short of the 0.02 s step, and the second
// completes it.
TEST_F(LifecycleTest, CreationRunsForAllBeforeAnyEnableAndStartPrecedesFirstFrame) {
  auto scene = engine.NewScene("S");
  scene->CreateObject("A").AddComponent<Recorder>();
  scene->CreateObject("B").AddComponent<Recorder>();
  EXPECT_TRUE(events.empty()) << "nothing runs before the scene is activated";
  engine.SetScene(std::move(scene));
  EXPECT_EQ(Take(), (Events{"A.create", "B.create", "A.enable", "B.enable"}));
  Frames(1, 0.01f);  // under one physics step
  EXPECT_EQ(TakeAll(), (Events{"A.start", "B.start", "A.frame", "B.frame"}));
  Frames(1, 0.01f);  // now a physics step is owed: physics before frame
  EXPECT_EQ(TakeAll(), (Events{"A.physics", "B.physics", "A.frame", "B.frame"}));
}

TEST_F(LifecycleTest, HiddenObjectIsCreatedWhenFirstShownAndStartsOnce) {
  auto scene = engine.NewScene("S");
  GameObject& parent = scene->CreateObject("P");
  GameObject& child = scene->CreateObject("C", &parent);
  Recorder* r = child.AddComponent<Recorder>();
  parent.SetActive(false);
  Scene& s = engine.SetScene(std::move(scene));
  (void)s;
  Frames(2);
  EXPECT_TRUE(Take().empty()) << "a hidden object gets no hooks at all";
  EXPECT_FALSE(child.activeInHierarchy());
  // Hiding the parent leaves the child's own flag set, which is why showing the parent alone
  // brings the child back.
  EXPECT_TRUE(child.activeSelf());

  parent.SetActive(true);
  EXPECT_EQ(Take(), (Events{"C.create", "C.enable"}));
  Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Events{"C.start", "C.frame"}));

  // Only the component's own switch is recorded here: while it is disabled, hiding and showing the
  // parent adds neither a disable nor an enable.
  r->SetEnabled(false);
  parent.SetActive(false);
  parent.SetActive(true);
  r->SetEnabled(true);
  Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Events{"C.disable", "C.enable", "C.frame"})) << "no second create or start";
}

// Each rate runs for one simulated second, so 30 frames of 1/30 s must yield about 50 steps of
// 0.02 s. The tolerance of one covers time carried over between frames and rates.
TEST_F(LifecycleTest, PhysicsStepsRunFiftyTimesASecondWhateverTheFrameRate) {
  auto scene = engine.NewScene("S");
  scene->CreateObject("A").AddComponent<Recorder>();
  engine.SetScene(std::move(scene));
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    TakeAll();
    Frames(static_cast<int>(fps), 1.0f / fps);
    auto ev = TakeAll();
    long physics = std::count(ev.begin(), ev.end(), "A.physics");
    long frames = std::count(ev.begin(), ev.end(), "A.frame");
    EXPECT_NEAR(physics, 50, 1) << fps << " fps";
    EXPECT_EQ(frames, static_cast<long>(fps));
  }
}

TEST_F(LifecycleTest, DelayedCallsRunWhileHiddenInOrderAndDieWithTheScene) {
  auto scene = engine.NewScene("S");
  GameObject& a = scene->CreateObject("A");
  Recorder* r = a.AddComponent<Recorder>();
  Quiet* q = scene->CreateObject("Q").AddComponent<Quiet>();
  engine.SetScene(std::move(scene));
  Take();
  r->CallLater("Ping", 0.5f);
  // Scheduled second but due first: 20 frames reach 0.33 s, past 0.25 but short of 0.5.
  q->CallLater("Ping", 0.25f);
  a.SetActive(false);
  Take();
  Frames(20);  // 0.33 s
  EXPECT_EQ(Take(), (Events{"Q.ping"}));
  Frames(12);  // 0.53 s
  EXPECT_EQ(Take(), (Events{"A.ping"})) << "runs although its object is hidden";

  r->CallLater("Ping", 0.1f);
  r->CallLater("Ping", 0.2f);
  EXPECT_TRUE(r->IsCallPending("Ping"));
  // One cancel drops both pending calls of that name; the 30 frames below last 0.5 s, well past
  // both delays.
  r->CancelCall("Ping");
  EXPECT_FALSE(r->IsCallPending("Ping"));
  Frames(30);
  EXPECT_TRUE(Take().empty());

  // Left pending across the scene change, then given 0.5 s in which it would have come due.
  r->CallLater("Ping", 0.1f);
  auto next = engine.NewScene("Next");
  engine.SetScene(std::move(next));
  Frames(30);
  EXPECT_TRUE(std::find(events.begin(), events.end(), "A.ping") == events.end());
}

TEST_F(LifecycleTest, ZeroDelayCallRunsAfterTheFrameStep) {
  auto scene = engine.NewScene("S");
  Recorder* r = scene->CreateObject("A").AddComponent<Recorder>();
  engine.SetScene(std::move(scene));
  // Gets the start hook out of the way, so that the next frame records only the frame step and the
  // call.
  Frames(1);
  Take();
  r->CallLater("Ping", 0);
  Frames(1);
  EXPECT_EQ(Take(), (Events{"A.frame", "A.ping"})) << "delayed calls run after the frame step";
}

TEST_F(LifecycleTest, SceneSwitchTakesEffectAtTheEndOfTheFrame) {
  auto scene = engine.NewScene("S");
  scene->CreateObject("A").AddComponent<Recorder>();
  engine.SetScene(std::move(scene));
  engine.SetSceneLoader([](Engine& e, std::string_view name) -> Result<std::unique_ptr<Scene>> {
    if (name != "Other") return Error{"no scene named '" + std::string(name) + "'"};
    auto s = e.NewScene("Other");
    s->CreateObject("B").AddComponent<Recorder>();
    return s;
  });
  Frames(1);
  Take();
  // Only files a request. The old scene still gets its whole frame and is disabled before the new
  // one is created, and B has no start or frame until a later frame.
  engine.SwitchScene("Other");
  EXPECT_EQ(engine.scene()->name(), "S");
  Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Events{"A.frame", "A.disable", "B.create", "B.enable"}));
  EXPECT_EQ(engine.scene()->name(), "Other");
  engine.SwitchScene("Missing");
  // Calls Frame directly because Frames asserts success, while here the loader's error must come
  // back as the frame's status.
  Status s = engine.Frame(0.01f);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("Missing"), std::string::npos);
}

TEST_F(LifecycleTest, SceneSwitchWaitsWhileTheGateSaysTheFilesAreNotHere) {
  auto scene = engine.NewScene("S");
  scene->CreateObject("A").AddComponent<Recorder>();
  engine.SetScene(std::move(scene));
  engine.SetSceneLoader([](Engine& e, std::string_view name) -> Result<std::unique_ptr<Scene>> {
    return e.NewScene(std::string(name));
  });
  bool arrived = false;
  std::vector<std::string> asked;
  // The gate refers to two locals of this test, so no frame may run once they are gone. It is
  // asked once per frame while a request is pending, hence three entries after three frames.
  engine.SetSceneGate([&](std::string_view name) {
    asked.emplace_back(name);
    return arrived;
  });
  engine.SwitchScene("Other");
  Frames(3, 0.01f);
  EXPECT_EQ(engine.scene()->name(), "S") << "the old scene runs on while the files are missing";
  EXPECT_EQ(asked, (std::vector<std::string>{"Other", "Other", "Other"}));
  Take();
  Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Events{"A.frame"})) << "the waiting scene still gets its frames";
  // The request is still pending, so opening the gate is enough and SwitchScene is not called
  // again.
  arrived = true;
  Frames(1, 0.01f);
  EXPECT_EQ(engine.scene()->name(), "Other");
  asked.clear();
  Frames(2, 0.01f);
  EXPECT_TRUE(asked.empty()) << "with nothing requested the gate is not asked";
}

TEST_F(LifecycleTest, SingleInstanceSlotFirstLiveWinsAndUnloadedCountsAsAbsent) {
  auto scene = engine.NewScene("S");
  Single* first = scene->CreateObject("A").AddComponent<Single>();
  // B is created after A, so its claim finds the slot taken and leaves A in place.
  scene->CreateObject("B").AddComponent<Single>();
  engine.SetScene(std::move(scene));
  EXPECT_EQ(Single::instance.Get(), first);
  auto next = engine.NewScene("N");
  Single* third = next->CreateObject("C").AddComponent<Single>();
  engine.SetScene(std::move(next));
  // C can claim the slot only because the first scene's holder no longer counts as live by then.
  EXPECT_EQ(Single::instance.Get(), third);
  engine.SetScene(engine.NewScene("Empty"));
  EXPECT_EQ(Single::instance.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectsLeaveTheLoopAndTheirCalls) {
  auto scene = engine.NewScene("S");
  GameObject& a = scene->CreateObject("A");
  Recorder* r = a.AddComponent<Recorder>();
  scene->CreateObject("Child", &a).AddComponent<Recorder>();
  Scene& s = engine.SetScene(std::move(scene));
  Frames(1);
  r->CallLater("Ping", 0.1f);
  // Destruction waits for the end of the next frame: both objects still get that frame, then are
  // disabled, parent before child.
  s.Destroy(a);
  Take();
  Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Events{"A.frame", "Child.frame", "A.disable", "Child.disable"}));
  // Runs 0.33 s, past the 0.1 s delay, to show that the pending call went with its object.
  Frames(20);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(s.Find("A"), nullptr);
  // Zero objects means that the child was removed along with its parent.
  EXPECT_EQ(s.objects().size(), 0u);
}

}  // namespace
}  // namespace ky
