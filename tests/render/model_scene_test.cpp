// A scene names a model by name and the objects its skin follows by the
// tree under the renderer: what is missing or damaged is an error that
// names the file (or the joint) and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"

namespace ky {
namespace {

struct ModelScene : ::testing::Test {
  CaptureLog log;
  ComponentRegistry registry;
  NullRenderer renderer;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    RegisterGeometryComponents(registry);
    RegisterRenderComponents(registry);
    RegisterAnimComponents(registry);
    engine = std::make_unique<Engine>(log, registry);
    InstallRender(*engine, renderer, std::string(KURAYAMI_TEST_DATA_DIR) + "/models");
    InstallAnim(*engine);
  }
  // A strip drawn with `model`, its skeleton's tip object named `tip`.
  Result<std::unique_ptr<Scene>> Load(const std::string& model, const std::string& tip = "Tip") {
    std::string json = R"({"objects": [{"name": "Strip", "components": [{"type": "ModelRenderer", "model": ")" + model +
                       R"("}], "children": [{"name": "Root", "children": [{"name": ")" + tip +
                       R"(", "position": [0, 1, 0]}]}]}]})";
    return LoadSceneText(*engine, json, "T", "T.json");
  }
};

TEST_F(ModelScene, ANamedModelLoadsAndItsSkinFindsItsJoints) {
  auto s = Load("valid");
  ASSERT_TRUE(s) << s.error();
  EXPECT_TRUE(ValidateModels(**s)) << ValidateModels(**s).error();
  EXPECT_TRUE((*s)->Find("Strip")->GetComponent<ModelRenderer>()->skinned());
}

TEST_F(ModelScene, MissingOrDamagedFilesAndMissingJointsAreNamed) {
  struct Case {
    const char* model;
    const char* tip;
    const char* expect;
  } cases[] = {
      {"no_such", "Tip", "no_such.glb"},
      {"truncated", "Tip", "truncated.glb"},
      {"../valid", "Tip", "../valid"},
      {"valid", "Elsewhere", "moves joint 'Root/Tip'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto s = Load(c.model, c.tip);
    std::string error = s ? std::string() : s.error();
    if (s) {
      Status v = ValidateModels(**s);
      ASSERT_FALSE(v) << "no complaint";
      error = v.error();
    }
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

// A controller's clip taken from the model: the animator plays the file's
// keys on the joints' objects, with an event of the scene's own added.
TEST_F(ModelScene, AControllerPlaysAModelsClipOnItsJoints) {
  auto s = LoadSceneText(*engine, R"({
    "assets": {"animator": {"Bender": {
      "parameters": [{"name": "Bent", "type": "trigger"}],
      "clips": [{"name": "Bend", "model": "valid", "events": [{"time": 0.25, "op": "SetTrigger", "arg": "Bent"}]},
                {"name": "Nope", "model": "valid", "from": "Missing"}],
      "states": [{"name": "Bend", "clip": "Bend"}]}}},
    "objects": [{"name": "Strip", "components": [{"type": "Animator", "controller": "Bender"}],
                 "children": [{"name": "Root", "children": [{"name": "Tip", "position": [0, 1, 0]}]}]}]})",
                         "T", "T.json");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("no clip 'Missing'"), std::string::npos) << s.error();

  s = LoadSceneText(*engine, R"({
    "assets": {"animator": {"Bender2": {
      "clips": [{"name": "Bend", "model": "valid", "events": [{"time": 0.9, "op": "Play", "arg": "Done"}]}],
      "states": [{"name": "Bend", "clip": "Bend"}, {"name": "Done"}]}}},
    "objects": [{"name": "Strip", "components": [{"type": "Animator", "controller": "Bender2"}],
                 "children": [{"name": "Root", "children": [{"name": "Tip", "position": [0, 1, 0]}]}]}]})",
                    "T", "T.json");
  ASSERT_TRUE(s) << s.error();
  engine->SetScene(std::move(*s));
  Scene& scene = *engine->scene();
  const Transform& tip = scene.Find("Strip/Root/Tip")->transform();
  const Transform& root = scene.Find("Strip/Root")->transform();
  Animator* anim = scene.Find("Strip")->GetComponent<Animator>();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine->Frame(1.0f / 60));  // half a second
  // Half of the quarter turn (the world's -Z), and the root's step across.
  EXPECT_NEAR(AngleBetween(tip.localRotation(), AngleAxis(-45, {0, 0, 1})), 0.f, 2.f);
  EXPECT_FLOAT_EQ(root.localPosition().x, -1.0f);
  EXPECT_FLOAT_EQ(tip.localPosition().y, 1.0f) << "a joint the clip does not move stays";
  EXPECT_TRUE(anim->IsInState("Bend"));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine->Frame(1.0f / 60));
  EXPECT_TRUE(anim->IsInState("Done")) << "the scene's own event on the model's clip";
}

}  // namespace
}  // namespace ky
