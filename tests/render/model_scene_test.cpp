// A scene names a model by name and the objects its skin follows by the
// tree under the renderer: what is missing or damaged is an error that
// names the file (or the joint) and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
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
    engine = std::make_unique<Engine>(log, registry);
    InstallRender(*engine, renderer, std::string(KURAYAMI_TEST_DATA_DIR) + "/models");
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

}  // namespace
}  // namespace ky
