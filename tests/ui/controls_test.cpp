/*
 * Drives buttons, sliders and pointer triggers through the event system and checks how they
 * answer. The tests build a canvas with its controls, call Start(), then send taps, presses and
 * moves to events(); the results come back through listeners that bump local counters or fill
 * local lists, and through fields such as an image's tint. Counts carry over from one step to the
 * next, so steps can't be reordered or removed without changing the numbers expected later.
 */
#include "ui_fixture.h"

namespace ky::test {
namespace {

class Controls : public UiTest {
 protected:
  // Turns an offset from the centre of a 1920 x 1080 screen into a screen point: At(300, 0) is
  // (1260, 540), the middle of a control placed at {300, 0}.
  static Vec2 At(float x, float y) { return {960 + x, 540 + y}; }
  // The image gives the button its 100 x 60 hit area. The listener keeps the raw `clicks` pointer,
  // so the counter must outlive the button's last click.
  Button& MakeButton(const std::string& name, GameObject& parent, Vec2 pos, int* clicks) {
    GameObject& o = MakeImage(name, parent, pos, {100, 60}, false);
    auto* b = o.AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return *b;
  }
};

TEST_F(Controls, ButtonClicksOncePerPressAndReleaseOverIt) {
  Canvas& canvas = MakeCanvas("Canvas");
  int okClicks = 0, otherClicks = 0;
  Button& ok = MakeButton("Ok", canvas.gameObject(), {0, 0}, &okClicks);
  MakeButton("Other", canvas.gameObject(), {300, 0}, &otherClicks);
  Start();
  auto& es = events();
  es.Tap(At(0, 0));
  EXPECT_EQ(okClicks, 1);
  EXPECT_TRUE(es.TapObject(ok.gameObject()));
  EXPECT_EQ(okClicks, 2);
  EXPECT_TRUE(es.TapPath("Canvas/Ok"));
  EXPECT_FALSE(es.TapPath("Canvas/Missing"));
  EXPECT_EQ(okClicks, 3);
  // Pressed on Ok, released over Other: neither clicks.
  es.PointerDown(0, At(0, 0));
  // Ok reaches 50 px either side of the centre and Other covers 250 to 350, so this move leaves
  // the first and lands inside the second.
  es.PointerMove(0, At(300, 0));
  es.PointerUp(0, At(300, 0));
  // Slid off and back before release: still a click (no drag handler here).
  es.PointerDown(1, At(0, 0));
  // 200 px is well past Ok's half height of 30. The click depends on where the pointer is
  // released, not on the path it took.
  es.PointerMove(1, At(0, 200));
  es.PointerMove(1, At(5, 0));
  es.PointerUp(1, At(5, 0));
  EXPECT_EQ(okClicks, 4);
  EXPECT_EQ(otherClicks, 0);
  ok.interactable = false;
  es.Tap(At(0, 0));
  EXPECT_EQ(okClicks, 4);
  // A binding as the scene data makes it (target, registered operation,
  // argument) runs once per click, with the mouse as with a finger.
  ok.interactable = true;
  auto* slider = canvas.gameObject().AddComponent<Slider>();
  // The binding runs beside the listener from MakeButton, so one tap both sets the slider and
  // takes okClicks from 4 to 5.
  ok.onClick.bindings.push_back({slider, registry.Find("Slider")->FindOperation("SetValue"), OpArg{0.5f}});
  int changes = 0;
  slider->onValueChanged.AddListener([&](float) { ++changes; });
  es.Tap(At(0, 0), kMousePointerId);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(okClicks, 5);
}

TEST_F(Controls, ButtonTintFollowsItsState) {
  Canvas& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& b = MakeButton("B", canvas.gameObject(), {0, 0}, &clicks);
  Image& img = *b.gameObject().GetComponent<Image>();
  img.color = {1, 0, 0, 1};
  Start();
  EXPECT_EQ(img.tint, b.normalColor);
  auto& es = events();
  es.PointerDown(0, At(0, 0));
  EXPECT_EQ(img.tint, b.pressedColor);
  es.PointerMove(0, At(0, 300));  // slid off: not pressed-looking
  // After a press the button counts as selected, so it falls back to selectedColor here and not to
  // normalColor.
  EXPECT_EQ(img.tint, b.selectedColor);
  es.PointerMove(0, At(0, 0));
  EXPECT_EQ(img.tint, b.pressedColor);
  es.PointerUp(0, At(0, 0));
  EXPECT_EQ(img.tint, b.selectedColor);
  b.interactable = false;
  // `interactable` is set as a plain field, so a frame runs before the tint is compared.
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  EXPECT_EQ(img.tint, b.disabledColor);
  EXPECT_EQ(img.color, (Color{1, 0, 0, 1}));  // the game's colour is never overwritten
  // The image's own alpha is 1, so the drawn alpha equals the tint's.
  EXPECT_FLOAT_EQ(img.drawColor().a, b.disabledColor.a);
}

TEST_F(Controls, SliderFollowsThePointerAndReportsChanges) {
  Canvas& canvas = MakeCanvas("Canvas");
  // A 400-unit track centred on the screen: x from 760 to 1160.
  RectTransform& slider = MakeRect("Slider", canvas.gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 40});
  slider.gameObject().AddComponent<Image>();
  auto* s = slider.gameObject().AddComponent<Slider>();
  // Stretched over the whole slider with no margins, so the handle travels the same 400 units as
  // the track.
  RectTransform& area = MakeRect("HandleArea", slider.gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  RectTransform& handle = MakeRect("Handle", area.gameObject(), {0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {20, 0});
  handle.gameObject().AddComponent<Image>();
  s->handleRect = &handle;
  std::vector<float> changes;
  s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  Start();
  auto& es = events();
  // (860 - 760) / 400 = 0.25; the next move gives 105 / 400 = 0.2625.
  es.PointerDown(0, {860, 540});  // a quarter along
  EXPECT_NEAR(s->value(), 0.25f, 1e-4);
  es.PointerMove(0, {865, 540});  // moves at once, without the drag threshold
  EXPECT_NEAR(s->value(), 0.2625f, 1e-4);
  es.PointerMove(0, {1500, 900});  // beyond the end, off the slider: clamped, still dragging
  EXPECT_FLOAT_EQ(s->value(), 1);
  es.PointerUp(0, {1500, 900});
  // One event each for 0.25, 0.2625 and 1; the release adds none.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FLOAT_EQ(changes.back(), 1);
  EXPECT_FLOAT_EQ(handle.anchorMin.x, 1);
  Vec3 c[4];
  handle.GetWorldCorners(c);
  EXPECT_NEAR((c[0].x + c[2].x) / 2, 1160, 1e-3);  // the handle sits at the track's end

  s->SetValue(1);  // no change: no event
  EXPECT_EQ(changes.size(), 3u);
  // Clamped to the minimum of 0. The value did change, from 1, so this is the fourth event, and
  // the silent set below leaves the count at four.
  s->SetValue(-3);
  EXPECT_FLOAT_EQ(s->value(), 0);
  s->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes.size(), 4u);
  s->wholeNumbers = true;
  s->maxValue = 10;
  // 0.34 of the range 0 to 10 is 3.4, which whole numbers turn into 3.
  s->SetNormalizedValue(0.34f);
  EXPECT_FLOAT_EQ(s->value(), 3);
}

TEST_F(Controls, PointerTriggerRaisesItsBoundEvents) {
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& o = MakeImage("Area", canvas.gameObject(), {0, 0}, {200, 200}, false);
  auto* t = o.AddComponent<PointerTrigger>();
  std::vector<std::string> got;
  auto add = [&](Event& e, const char* name) { e.AddListener([&got, name] { got.push_back(name); }); };
  add(t->pointerDown, "down");
  add(t->pointerUp, "up");
  add(t->pointerClick, "click");
  add(t->pointerExit, "exit");
  add(t->beginDrag, "begin");
  add(t->drag, "drag");
  add(t->endDrag, "end");
  Start();
  events().Tap(At(0, 0));
  EXPECT_EQ(got, (std::vector<std::string>{"down", "up", "click", "exit"}));
  got.clear();
  // The release is still inside Area, whose half width is 100, yet no click comes: a drag on an
  // element that handles drags replaces it.
  events().Drag(At(0, 0), At(50, 0), 2);
  EXPECT_EQ(got, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end", "exit"}));
}

// Cover is the later sibling, so it lies over the button and takes the hit. TapObject then returns
// false and the button gets no click.
TEST_F(Controls, TapObjectReportsACoveredControl) {
  Canvas& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& b = MakeButton("B", canvas.gameObject(), {0, 0}, &clicks);
  MakeImage("Cover", canvas.gameObject(), {0, 0}, {300, 300}, false);
  Start();
  EXPECT_FALSE(events().TapObject(b.gameObject()));
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace ky::test
