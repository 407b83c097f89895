// UI components read from a scene file, with their bindings.
#include "platform/scene/scene_loader.h"
#include "ui_fixture.h"

namespace ky::test {
namespace {

// The slider starts at 0.25 and the button's onClick sets it to 0, so a click leaves a change that
// can be measured. The binding finds its target by scene path, "Canvas/Volume", which has to match
// the names given here.
const char* const kScene = R"({
  "objects": [
    { "name": "Camera", "components": [ { "type": "Camera" } ] },
    { "name": "Canvas",
      "components": [ { "type": "RectTransform" },
                      { "type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 2,
                        "matchWidthOrHeight": 1 } ],
      "children": [
        { "name": "Volume",
          "components": [ { "type": "RectTransform", "sizeDelta": [400, 40] },
                          { "type": "Image", "color": [0.2, 0.2, 0.2, 1] },
                          { "type": "Slider", "value": 0.25 } ] },
        { "name": "Mute",
          "components": [ { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [120, 60] },
                          { "type": "Image", "sprite": "button",
                            "material": { "shader": "ripple", "floats": { "_StartTime": 1.5 } } },
                          { "type": "Button", "pressedColor": "#808080",
                            "onClick": [ { "target": "Canvas/Volume", "component": "Slider", "op": "SetValue",
                                           "arg": 0 } ] } ],
          "children": [
            { "name": "Label",
              "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                "sizeDelta": [0, 0] },
                              { "type": "Text", "text": "消音", "fontSize": 30, "alignment": "MiddleCenter",
                                "overflow": "Truncate", "raycastTarget": false } ] } ] }
      ] }
  ]
})";

// Adds nothing to the fixture but a suite name; these tests load their own scenes from text and
// leave the fixture's prepared one unused.
class UiScene : public UiTest {};

TEST_F(UiScene, FieldsAndBindingsComeFromTheSceneFile) {
  auto loaded = LoadSceneText(engine, kScene, "Menu", "Menu.json");
  ASSERT_TRUE(loaded) << loaded.error();
  // The engine takes over the loaded scene, so later lookups go through the returned reference and
  // not through `loaded`.
  Scene& s = engine.SetScene(std::move(loaded.value()));
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  auto* canvas = s.Find("Canvas")->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 2);
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);
  auto* slider = s.Find("Canvas/Volume")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  auto* image = s.Find("Canvas/Mute")->GetComponent<Image>();
  EXPECT_EQ(image->sprite, "button");
  EXPECT_EQ(image->material.shader, "ripple");
  EXPECT_FLOAT_EQ(image->material.GetFloat("_StartTime"), 1.5f);
  auto* label = s.Find("Canvas/Mute/Label")->GetComponent<Text>();
  EXPECT_EQ(label->alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(label->overflow, VerticalOverflow::Truncate);
  EXPECT_FALSE(label->raycastTarget);
  // The label's anchors span its parent and its sizeDelta is 0, so the width is 120 * (1 - 0) + 0
  // = 120, the button's own width.
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 120);
  // Hex 80 is 128, and a colour channel is stored as a fraction of 255.
  EXPECT_FLOAT_EQ(s.Find("Canvas/Mute")->GetComponent<Button>()->pressedColor.r, 128 / 255.0f);

  // Tapping the button through its label runs the bound SetValue(0).
  auto& es = *s.GetSystem<EventSystem>();
  EXPECT_TRUE(es.TapObject(*s.Find("Canvas/Mute")));
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

// A load has to fail with an error that names both the offending key and the file; for the
// material case that is the inner key "_A".
TEST_F(UiScene, BadValuesNameTheField) {
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({ "type": "Text", "alignment": "Centre" })", "alignment"},
      {R"({ "type": "Canvas", "renderMode": "World" })", "renderMode"},
      {R"({ "type": "Image", "material": { "floats": { "_A": "x" } } })", "_A"},
      {R"({ "type": "Button", "onClick": [ { "target": "X", "component": "Slider", "op": "Nope" } ] })", "onClick"},
  };
  for (const auto& c : cases) {
    // The object is called X and carries a Slider, so the target and component of the onClick case
    // both exist and only its op is wrong.
    std::string text = std::string(R"({ "objects": [ { "name": "X", "components": [ { "type": "RectTransform" }, { "type": "Slider" }, )") +
                       c.component + " ] } ] }";
    auto loaded = LoadSceneText(engine, text, "Bad", "Bad.json");
    ASSERT_FALSE(loaded) << c.component;
    // Only a substring is looked for, so the wording of the message may change as long as the key
    // stays in it.
    EXPECT_NE(loaded.error().find(c.expected), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find("Bad.json"), std::string::npos) << loaded.error();
  }
}

}  // namespace
}  // namespace ky::test
