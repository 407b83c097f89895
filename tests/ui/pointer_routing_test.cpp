#include <algorithm>

#include "ui_fixture.h"

namespace ky::test {
namespace {

using Log = std::vector<std::string>;

// The entries of `log` that start with `prefix`.
Log Only(const Log& log, const std::string& prefix) {
  Log out;
  for (const auto& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class PointerRouting : public UiTest {
 protected:
  // Screen positions: the canvas centre is (960, 540).
  static Vec2 At(float x, float y) { return {960 + x, 540 + y}; }
};

TEST_F(PointerRouting, TopmostElementWins) {
  Canvas& low = MakeCanvas("Low", 0);
  Canvas& high = MakeCanvas("High", 5);
  GameObject& a = MakeImage("A", low.gameObject(), {0, 0}, {200, 200});
  GameObject& b = MakeImage("B", low.gameObject(), {50, 0}, {200, 200});  // later sibling: drawn over A
  GameObject& top = MakeImage("Top", high.gameObject(), {-300, 0}, {100, 100});
  MakeImage("UnderTop", low.gameObject(), {-300, 0}, {100, 100});  // created later, but on the lower canvas
  GameObject& group = MakeImage("Group", low.gameObject(), {300, 0}, {100, 100});
  auto* nested = group.AddComponent<Canvas>();  // a canvas inside a canvas groups its subtree
  Start();
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec2 at;
    const char* expected;  // name of the element hit, "" for none
  } steps[] = {
      {"later sibling on top", [] {}, At(60, 0), "B"},
      {"outside B", [] {}, At(-80, 0), "A"},
      {"higher canvas order", [] {}, At(-300, 0), "Top"},
      {"nothing there", [] {}, At(700, 400), ""},
      {"hidden B", [&] { b.SetActive(false); }, At(60, 0), "A"},
      {"B back, not a raycast target", [&] { b.SetActive(true); b.GetComponent<Image>()->raycastTarget = false; }, At(60, 0), "A"},
      {"disabled graphic", [&] { a.GetComponent<Image>()->SetEnabled(false); }, At(60, 0), ""},
      {"disabled canvas", [&] { high.SetEnabled(false); }, At(-300, 0), "UnderTop"},
      {"nested canvas", [] {}, At(300, 0), "Group"},
      {"nested canvas disabled", [&] { nested->SetEnabled(false); }, At(300, 0), ""},
  };
  for (const auto& s : steps) {
    s.change();
    GameObject* hit = events().Raycast(s.at);
    EXPECT_EQ(hit ? hit->name() : std::string(), s.expected) << s.what;
  }
  // A tap goes to the element hit, and only to it.
  events_log.clear();
  events().Tap(At(-300, 0), 0);
  EXPECT_EQ(events_log, (Log{"UnderTop:enter:0", "UnderTop:down:0", "UnderTop:up:0", "UnderTop:click:0", "UnderTop:exit:0"}));
  (void)top;
}

TEST_F(PointerRouting, EventsGoToTheNearestAncestorWithAHandler) {
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& panel = MakeImage("Panel", canvas.gameObject(), {0, 0}, {400, 400});
  GameObject& label = MakeImage("Label", panel, {0, 0}, {100, 100}, /*record=*/false);  // no handler of its own
  Start();
  ASSERT_EQ(events().Raycast(At(0, 0)), &label);
  events().Tap(At(0, 0), 0);
  // Enter and exit cross only the elements that the pointer enters; the
  // press, release and click reach the panel through its child.
  EXPECT_EQ(Only(events_log, "Panel:"), (Log{"Panel:enter:0", "Panel:down:0", "Panel:up:0", "Panel:click:0", "Panel:exit:0"}));
}

TEST_F(PointerRouting, DragThatLeavesItsElementKeepsGoingToIt) {
  Canvas& canvas = MakeCanvas("Canvas");
  MakeImage("A", canvas.gameObject(), {0, 0}, {100, 100});
  MakeImage("B", canvas.gameObject(), {300, 0}, {100, 100});
  Start();
  auto& es = events();
  float t = es.dragThreshold();
  es.PointerDown(0, At(0, 0));
  es.PointerMove(0, At(t * 0.5f, 0));  // under the threshold: no drag yet
  es.PointerMove(0, At(t + 1, 0));     // begins
  es.PointerMove(0, At(200, 0));       // off A, onto nothing
  es.PointerMove(0, At(300, 0));       // over B: B is entered but the drag stays with A
  es.PointerUp(0, At(300, 0));         // released over B: no click anywhere
  EXPECT_EQ(Only(events_log, "A:"), (Log{"A:enter:0", "A:down:0", "A:begin:0", "A:drag:0", "A:exit:0", "A:drag:0",
                                         "A:drag:0", "A:up:0", "A:end:0"}));
  EXPECT_EQ(Only(events_log, "B:"), (Log{"B:enter:0", "B:exit:0"}));
}

TEST_F(PointerRouting, TwoFingersDragTheirOwnElements) {
  Canvas& canvas = MakeCanvas("Canvas");
  MakeImage("Left", canvas.gameObject(), {-400, 0}, {200, 200});
  MakeImage("Right", canvas.gameObject(), {400, 0}, {200, 200});
  Start();
  auto& es = events();
  es.PointerDown(0, At(-400, 0));
  es.PointerDown(1, At(400, 0));
  EXPECT_EQ(es.touchCount(), 2);
  for (int i = 1; i <= 3; ++i) {
    es.PointerMove(1, At(400, 30.0f * static_cast<float>(i)));
    es.PointerMove(0, At(-400, -30.0f * static_cast<float>(i)));
  }
  es.PointerUp(0, At(-400, -90));
  es.PointerMove(1, At(400, 100));
  es.PointerUp(1, At(400, 100));
  const Log order{"down", "begin", "drag", "drag", "drag", "up", "end"};
  for (auto [name, id] : {std::pair{"Left", 0}, std::pair{"Right", 1}}) {
    Log got;
    for (const auto& l : Only(events_log, std::string(name) + ":")) {
      auto first = l.find(':'), second = l.rfind(':');
      EXPECT_EQ(l.substr(second + 1), std::to_string(id)) << l;  // every event came from its own finger
      std::string kind = l.substr(first + 1, second - first - 1);
      if (kind != "enter" && kind != "exit") got.push_back(kind);
    }
    Log expected = order;
    if (id == 1) expected.insert(expected.begin() + 5, "drag");  // the extra move after finger 0 lifted
    EXPECT_EQ(got, expected) << name;
  }
  EXPECT_EQ(es.touchCount(), 0);
}

TEST_F(PointerRouting, TouchCountCountsFingersNotTheMouse) {
  Canvas& canvas = MakeCanvas("Canvas");
  MakeImage("A", canvas.gameObject(), {0, 0}, {100, 100});
  Start();
  auto& es = events();
  es.PointerMove(kMousePointerId, At(0, 0));  // a hovering mouse
  EXPECT_EQ(es.touchCount(), 0);
  es.PointerDown(kMousePointerId, At(0, 0));
  EXPECT_EQ(es.touchCount(), 0);
  es.PointerDown(0, At(10, 0));
  es.PointerDown(1, At(-10, 0));
  EXPECT_EQ(es.touchCount(), 2);
  es.PointerUp(0, At(10, 0));
  EXPECT_EQ(es.touchCount(), 1);
  es.PointerUp(kMousePointerId, At(0, 0));
  EXPECT_EQ(es.touchCount(), 1);
  es.PointerMove(3, At(0, 0));  // a finger that never went down changes nothing
  EXPECT_EQ(es.touchCount(), 1);
  es.ReleaseAll();
  EXPECT_EQ(es.touchCount(), 0);
  // A mouse stays over its element after release; a lifted finger leaves.
  events_log.clear();
  es.Tap(At(0, 0), kMousePointerId);
  EXPECT_EQ(std::count(events_log.begin(), events_log.end(), "A:exit:-1"), 0);
  es.Tap(At(0, 0), 5);
  EXPECT_EQ(events_log.back(), "A:exit:5");
}

TEST_F(PointerRouting, DragThresholdScalesWithTheScreen) {
  MakeCanvas("Canvas");
  Start();
  EXPECT_FLOAT_EQ(events().dragThreshold(), 10);
  engine.screen = {2560, 1440};
  EXPECT_NEAR(events().dragThreshold(), 10 * 1440 / 1080.0f, 1e-4);
  events().dragThresholdPixels = 3;
  EXPECT_FLOAT_EQ(events().dragThreshold(), 3);
}

TEST_F(PointerRouting, ElementDestroyedMidDragIsForgotten) {
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& a = MakeImage("A", canvas.gameObject(), {0, 0}, {100, 100});
  Start();
  events().PointerDown(0, At(0, 0));
  events().PointerMove(0, At(40, 0));
  scene->Destroy(a);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  events_log.clear();
  events().PointerMove(0, At(50, 0));
  events().PointerUp(0, At(50, 0));
  EXPECT_TRUE(events_log.empty());  // and nothing touched the freed object
  EXPECT_EQ(events().touchCount(), 0);
}

TEST_F(PointerRouting, CameraCanvasRoutesThroughItsCamera) {
  GameObject& camObj = scene->CreateObject("Camera");
  auto* cam = camObj.AddComponent<Camera>();
  camObj.transform().SetEulerAngles({0, 45, 0});
  Canvas& canvas = MakeCanvas("Canvas");
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = cam;
  canvas.planeDistance = 3;
  MakeImage("A", canvas.gameObject(), {200, 0}, {100, 100});
  Start();
  Camera* got = nullptr;
  GameObject* hit = events().Raycast(At(200, 0), &got);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name(), "A");
  EXPECT_EQ(got, cam);
  events().PointerDown(0, At(200, 0));
  EXPECT_EQ(events().pointer(0)->pressEventCamera, cam);
  events().PointerUp(0, At(200, 0));
}

}  // namespace
}  // namespace ky::test
