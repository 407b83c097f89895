// Headless render tests: materials, per-object copies, blend shapes, the
// winding every primitive shares, projection, and the lighting test scene
// loading and running with the null renderer.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/light.h"
#include "platform/render/light_cull.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_tiles.h"
#include "platform/render/occlusion.h"
#include "platform/render/procedural_texture.h"
#include "platform/render/render_module.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_module.h"
#include "platform/view/camera.h"
#include "testutil/dev_content.h"

namespace ky {
namespace {

struct RenderFixture : ::testing::Test {
  CaptureLog log;
  ComponentRegistry registry;
  NullRenderer renderer;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    RegisterGeometryComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    engine = std::make_unique<Engine>(log, registry);
    InstallRender(*engine, renderer);
    InstallUi(*engine);
    InstallSceneLoader(*engine, {std::filesystem::path(KURAYAMI_CONTENT_DIR) / "scenes",
                                 test::DevContentDirs()[0] / "scenes"});
  }
  Result<std::unique_ptr<Scene>> Load(const std::string& json) {
    return LoadSceneText(*engine, json, "T", "T.json");
  }
};

// A model name from a scene is checked before it becomes a path: one longer
// than a file name may be refuses the scene with its field, instead of the
// file system throwing.
TEST_F(RenderFixture, AModelNameThatCannotBeAFileNameRefusesTheScene) {
  auto r = Load(R"({"objects": [{"name": "A", "components": [{"type": "ModelRenderer", "model": ")" +
                std::string(300, 'm') + R"("}]}]})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind("T.json: object 'A': component 'ModelRenderer': field 'model': model 'mmm", 0), 0u)
      << r.error();
  EXPECT_NE(r.error().find("a part of the name is 300 bytes long"), std::string::npos) << r.error();
}

TEST_F(RenderFixture, MaterialDefinitionIsReadAndCheckedKeyByKey) {
  auto ok = Load(R"({"assets": {"material": {"M": {"color": "#ff0000", "texture": "wood",
      "textureScale": [2, 3], "floats": {"_Noise": 0.5}}}},
      "objects": [{"name": "A", "components": [{"type": "MeshShape"}, {"type": "MeshRenderer", "material": "M"}]}]})");
  ASSERT_TRUE(ok) << ok.error();
  auto* r = (*ok)->Find("A")->GetComponent<MeshRenderer>();
  ASSERT_NE(r->sharedMaterial, nullptr);
  EXPECT_EQ(r->sharedMaterial->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(r->sharedMaterial->texture, "wood");
  EXPECT_EQ(r->sharedMaterial->GetTextureScale("_MainTex"), Vec2(2, 3));
  EXPECT_FLOAT_EQ(r->sharedMaterial->GetFloat("_Noise"), 0.5f);

  struct Case {
    const char* def;
    const char* message;
  };
  for (Case c : {Case{R"({"colour": [1, 0, 0]})", "unknown material property 'colour'"},
                 Case{R"({"texture": "marble"})", "unknown pattern 'marble'"},
                 Case{R"({"shader": "pbr"})", "'shader'"}, Case{R"({"floats": {"_X": "a"}})", "'floats._X'"},
                 Case{R"({"textureOffset": [1]})", "'textureOffset'"}}) {
    std::string json = std::string(R"({"assets": {"material": {"Bad": )") + c.def +
                       R"(}}, "objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Bad"}]}]})";
    auto bad = Load(json);
    ASSERT_FALSE(bad) << c.def;
    EXPECT_NE(bad.error().find(c.message), std::string::npos) << bad.error();
  }
}

TEST_F(RenderFixture, ChoiceFieldsRejectUnknownNames) {
  auto ok = Load(R"({"objects": [{"name": "L", "components": [{"type": "Light", "lightType": "spot"},
      {"type": "RenderSettings", "fogMode": "exp2"}, {"type": "Camera", "clearFlags": "depth"}]}]})");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE((*ok)->Find("L")->GetComponent<Light>()->isSpot());
  EXPECT_EQ((*ok)->Find("L")->GetComponent<RenderSettings>()->fogMode, FogMode::Exp2);
  EXPECT_EQ((*ok)->Find("L")->GetComponent<Camera>()->clearFlags, CameraClear::Depth);
  auto bad = Load(R"({"objects": [{"name": "L", "components": [{"type": "Light", "lightType": "sun"}]}]})");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("'sun' is not one of \"point\", \"spot\""), std::string::npos) << bad.error();
}

TEST(Material, RunTimeChangesGoToThePerObjectCopy) {
  CaptureLog log;
  ComponentRegistry registry;
  RegisterGeometryComponents(registry);
  RegisterRenderComponents(registry);
  Engine engine(log, registry);
  auto scene = engine.NewScene("S");
  Material shared;
  shared.SetFloat("_Noise", 0);
  auto* a = scene->CreateObject("A").AddComponent<MeshRenderer>();
  auto* b = scene->CreateObject("B").AddComponent<MeshRenderer>();
  a->sharedMaterial = b->sharedMaterial = &shared;
  a->material()->SetFloat("_Noise", 1);
  a->material()->SetTextureOffset("_MainTex", {0, 0.5f});
  EXPECT_EQ(a->material(), a->material());  // one copy, made once
  EXPECT_FLOAT_EQ(a->drawnMaterial()->GetFloat("_Noise"), 1);
  EXPECT_EQ(a->drawnMaterial()->textureOffset, Vec2(0, 0.5f));
  EXPECT_FLOAT_EQ(shared.GetFloat("_Noise"), 0);
  EXPECT_EQ(b->drawnMaterial(), &shared);
  EXPECT_FLOAT_EQ(shared.GetFloat("_Missing", 7), 7);
  // Other texture properties keep their own placement.
  a->material()->SetTextureOffset("_Detail", {0.25f, 0});
  EXPECT_EQ(a->material()->GetTextureOffset("_Detail"), Vec2(0.25f, 0));
  EXPECT_EQ(a->material()->GetTextureOffset("_MainTex"), Vec2(0, 0.5f));
}

TEST(SkinnedMesh, CurtainBlendsTowardItsGatheredShape) {
  CaptureLog log;
  ComponentRegistry registry;
  RegisterGeometryComponents(registry);
  RegisterRenderComponents(registry);
  Engine engine(log, registry);
  auto scene = engine.NewScene("S");
  GameObject& o = scene->CreateObject("Curtain");
  auto* shape = o.AddComponent<MeshShape>();
  shape->primitive = "curtain";
  shape->size = {2, 2, 0};
  auto* skin = o.AddComponent<SkinnedMeshRenderer>();
  ASSERT_EQ(skin->blendShapeCount(), 1);

  const MeshData& rest = shape->mesh();
  Vec3 mn, mx;
  skin->DrawnMesh()->Bounds(mn, mx);
  EXPECT_NEAR(mx.x - mn.x, 2.0f, 1e-4f);

  std::uint64_t v0 = skin->meshVersion();
  skin->SetBlendShapeWeight(0, 100);
  EXPECT_NE(skin->meshVersion(), v0);  // the renderer re-uploads
  skin->DrawnMesh()->Bounds(mn, mx);
  EXPECT_NEAR(mx.x - mn.x, 0.2f, 1e-3f);  // gathered into a tenth of the width, at +X
  EXPECT_NEAR(mx.x, 1.0f, 1e-4f);

  skin->SetBlendShapeWeight(0, 50);
  const MeshData* half = skin->DrawnMesh();
  for (std::size_t i = 0; i < rest.positions.size(); ++i) {
    Vec3 expect = rest.positions[i] + rest.blendShapes[0][i] * 0.5f;
    ASSERT_LT(glm::length(half->positions[i] - expect), 1e-5f) << i;
  }
  // Setting the same weight changes nothing; an index the mesh lacks is ignored.
  std::uint64_t v1 = skin->meshVersion();
  skin->SetBlendShapeWeight(0, 50);
  skin->SetBlendShapeWeight(3, 20);
  EXPECT_EQ(skin->meshVersion(), v1);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(3), 0);
  // Weights past 100 extrapolate (the curtain's last step may overshoot).
  skin->SetBlendShapeWeight(0, 104);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 104);
}

// Every primitive is counter-clockwise seen from outside in the world's
// left-handed frame, which is what the renderer keeps when it culls back
// faces. In component terms: cross(b - a, c - a) points inward.
TEST(Primitives, AllFaceOutwardWithOneWinding) {
  struct Case {
    const char* name;
    MeshData mesh;
  };
  Case cases[] = {{"box", MakeBox({1, 2, 3})},          {"plane", MakePlane({2, 2})},
                  {"cylinder", MakeCylinder(0.5f, 1)},   {"sphere", MakeSphere(0.5f)},
                  {"capsule", MakeCapsule(0.5f, 2)},     {"torus", MakeTorus(1, 0.2f)},
                  {"curtain", MakeCurtain({2, 2}, 8)}};
  for (const Case& c : cases) {
    const MeshData& m = c.mesh;
    int wrong = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
      Vec3 cr = glm::cross(b - a, d - a);
      if (glm::length(cr) < 1e-6f) continue;  // the pole rows of spheres collapse to points
      Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      if (glm::dot(cr, n) >= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(Camera, WorldToScreenCentreAndBehind) {
  CaptureLog log;
  ComponentRegistry registry;
  RegisterRenderComponents(registry);
  Engine engine(log, registry);
  engine.screen = {1280, 720};
  auto scene = engine.NewScene("S");
  GameObject& o = scene->CreateObject("Cam");
  o.transform().SetPosition({1, 2, 3});
  o.transform().SetEulerAngles({0, 90, 0});  // looking along +X
  auto* cam = o.AddComponent<Camera>();
  Vec3 ahead = cam->WorldToScreenPoint({6, 2, 3});
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  EXPECT_NEAR(ahead.z, 5, 1e-4);
  // Up in the world is up on the screen; turned to +X, the camera's right
  // is -Z, which is right on the screen.
  Vec3 upRight = cam->WorldToScreenPoint({6, 3, 2});
  EXPECT_GT(upRight.y, 360);
  EXPECT_GT(upRight.x, 640);
  // At 60 degrees vertical, a point tan(30) * d above the axis is the top edge.
  Vec3 top = cam->WorldToScreenPoint({6, 2 + 5 * std::tan(glm::radians(30.0f)), 3});
  EXPECT_NEAR(top.y, 720, 1e-2);
  Vec3 behind = cam->WorldToScreenPoint({-4, 2, 3});
  EXPECT_NEAR(behind.z, -5, 1e-4);
  // A camera drawing into a render texture measures in its pixels.
  cam->targetTexture = "View";
  cam->targetWidth = 128;
  cam->targetHeight = 64;
  EXPECT_NEAR(cam->WorldToScreenPoint({6, 2, 3}).x, 64, 1e-3);
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
}

TEST(Textures, PatternsTileAndDiffer) {
  for (const char* n : {"checker", "noise", "stripes", "tiles", "wood", "concrete", "fabric"}) {
    ASSERT_TRUE(IsKnownTexture(n));
    Bitmap img = MakeTexture(n, 32);
    ASSERT_EQ(img.rgba.size(), 32u * 32u * 4u);
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
      lo = std::min<int>(lo, img.rgba[i]);
      hi = std::max<int>(hi, img.rgba[i]);
    }
    EXPECT_GT(hi - lo, 20) << n << " has no pattern";
  }
  EXPECT_FALSE(IsKnownTexture("marble"));
}

// The rooms' sets repeat across floors and walls: the picture's last
// column runs on into its first, and its last row into its first, no more
// abruptly than neighbouring columns and rows ever differ inside it.
TEST(Textures, RoomSetsTileWithoutASeam) {
  for (const char* n : {"grout_tiles", "boards", "carpet", "stained_concrete", "ceiling_tiles"}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(IsKnownTexture(n));
    const int size = PatternSize(n);
    EXPECT_GT(size, 64) << "drawn finer than the plain patterns";
    Bitmap img = MakeTexture(n, size);
    auto at = [&](int x, int y, int k) {
      return static_cast<int>(img.rgba[static_cast<std::size_t>(((y % size) * size + (x % size)) * 4 + k)]);
    };
    // Mean difference between column x and the next (x + 1 wrapping), and the same for rows.
    auto across = [&](int x) {
      double d = 0;
      for (int y = 0; y < size; ++y)
        for (int k = 0; k < 3; ++k) d += std::abs(at(x, y, k) - at(x + 1, y, k));
      return d / (3.0 * size);
    };
    auto down = [&](int y) {
      double d = 0;
      for (int x = 0; x < size; ++x)
        for (int k = 0; k < 3; ++k) d += std::abs(at(x, y, k) - at(x, y + 1, k));
      return d / (3.0 * size);
    };
    // (Grout lines and the gaps between boards are steps of their own: the
    // wrap may be one of them, no worse.)
    double inU = 0, inV = 0;
    for (int i = 0; i < size - 1; ++i) inU = std::max(inU, across(i)), inV = std::max(inV, down(i));
    EXPECT_LE(across(size - 1), 1.1 * inU + 2) << "a seam where the picture repeats across";
    EXPECT_LE(down(size - 1), 1.1 * inV + 2) << "a seam where the picture repeats down";
  }
}

TEST_F(RenderFixture, LightingSceneLoadsAndRunsHeadless) {
  Status loaded = engine->LoadScene("LightingTest");
  ASSERT_TRUE(loaded) << loaded.error();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(engine->Frame(1.0f / 60));
    engine->Service<Renderer>()->RenderFrame(*engine, 1280, 720);
  }
  EXPECT_EQ(renderer.framesRendered(), 10);
  RenderWorld* w = RenderWorld::Of(*engine->scene());
  ASSERT_NE(w, nullptr);
  // The player's camera and the item viewer's, which draws first.
  ASSERT_EQ(w->cameras().size(), 2u);
  EXPECT_EQ(w->cameras()[0]->targetTexture, "ItemView");
  EXPECT_TRUE(w->cameras()[1]->targetTexture.empty());
  ASSERT_EQ(w->lights().size(), 3u);
  int shadowed = 0;
  for (Light* l : w->lights()) shadowed += l->shadows && l->isSpot();
  EXPECT_EQ(shadowed, 1);
  EXPECT_GT(w->renderers().size(), 15u);
  ASSERT_NE(w->settings(), nullptr);
  EXPECT_TRUE(w->settings()->fog);
}

TEST_F(RenderFixture, HiddenObjectsLeaveTheDrawListsAndDebugLinesExpire) {
  auto scene = engine->NewScene("S");
  GameObject& o = scene->CreateObject("A");
  o.AddComponent<MeshShape>();
  o.AddComponent<MeshRenderer>();
  o.AddComponent<Light>();
  Scene& s = engine->SetScene(std::move(scene));
  RenderWorld* w = RenderWorld::Of(s);
  EXPECT_EQ(w->renderers().size(), 1u);
  o.SetActive(false);
  EXPECT_EQ(w->renderers().size(), 0u);
  EXPECT_EQ(w->lights().size(), 0u);
  o.SetActive(true);
  EXPECT_EQ(w->renderers().size(), 1u);

  ASSERT_TRUE(engine->Frame(0.1f));
  w->DrawLine({0, 0, 0}, {1, 0, 0}, Color{1, 0, 0, 1});        // this frame only
  w->DrawBox({0, 0, 0}, {1, 1, 1}, Color{0, 1, 0, 1}, 0.25f);  // 12 edges for a quarter second
  EXPECT_EQ(w->lines().size(), 13u);
  ASSERT_TRUE(engine->Frame(0.1f));
  EXPECT_EQ(w->lines().size(), 12u);
  ASSERT_TRUE(engine->Frame(0.1f));
  ASSERT_TRUE(engine->Frame(0.1f));
  EXPECT_EQ(w->lines().size(), 0u);
}

// Which lights reach an object: range, the spot's cone, the wall rule.
TEST(LightCuller, EachObjectGetsTheLightsThatReachIt) {
  auto point = [](Vec3 p, float range) {
    LightCuller::LightInfo l;
    l.position = p;
    l.range = range;
    return l;
  };
  // A spot at the origin looking along +z, 60 degrees across, 10 m.
  LightCuller::LightInfo spot;
  spot.spot = true;
  spot.range = 10;
  spot.cosHalf = std::cos(glm::radians(30.0f));
  spot.sinHalf = std::sin(glm::radians(30.0f));
  spot.occludable = false;  // the shadowed one: its shadow map does the hiding

  LightCuller c;
  c.AddLight(spot);                         // 0
  c.AddLight(point({0, 2.8f, 8}, 8));       // 1: a lamp beyond the wall at z = 5
  c.AddLight(point({-20, 2.8f, 0}, 4));     // 2: a lamp far off
  c.AddOccluder(Box3{{-5, 0, 4.95f}, {5, 3, 5.05f}}, 100);  // the wall
  c.Prepare();

  struct Case {
    const char* what;
    Box3 bounds;
    std::uint64_t owner;
    std::vector<int> lights;
  };
  const Case cases[] = {
      {"in the cone, this side of the wall", {{-0.5f, 0, 2}, {0.5f, 1, 3}}, 1, {0}},
      {"behind the spot", {{-0.5f, 0, -3}, {0.5f, 1, -2}}, 1, {}},
      {"beside the cone, out of it", {{6, 0, 1}, {7, 1, 2}}, 1, {}},
      {"touching the cone's edge with its corner", {{2.2f, 0, 4}, {3, 1, 4.5f}}, 1, {0}},
      {"a flat strip beside the cone, its bounding sphere reaching in", {{0.5f, -0.1f, 0.2f}, {8.5f, 0, 0.4f}}, 1, {}},
      {"a flat strip whose end enters the cone", {{-0.1f, -0.1f, 0.2f}, {8.5f, 0, 0.4f}}, 1, {0}},
      {"beyond the spot's range", {{-0.5f, 0, 10.5f}, {0.5f, 1, 11}}, 1, {1}},
      {"beyond the wall, in the cone and under the lamp", {{-0.5f, 0, 7}, {0.5f, 1, 8}}, 1, {0, 1}},
      {"the wall itself is lit from both sides", {{-5, 0, 4.95f}, {5, 3, 5.05f}}, 100, {0, 1}},
      {"a floor touching the wall, the lamp's side", {{-5, -0.2f, 5}, {5, 0, 10}}, 2, {0, 1}},
      {"a floor up to the wall, the spot's side", {{-5, -0.2f, 0}, {5, 0, 5}}, 3, {0}},
      {"past the wall's end, in the lamp's reach", {{6.5f, 0, 4}, {7, 1, 4.5f}}, 1, {1}},
      {"this side of the wall, in the lamp's reach", {{2.2f, 0, 3}, {3, 1, 4}}, 1, {0}},
      {"near the far lamp", {{-21, 0, -1}, {-19, 1, 1}}, 1, {2}},
  };
  for (const Case& k : cases) {
    std::uint8_t out[LightCuller::kMaxPerObject];
    int n = c.Select(k.bounds, k.owner, out);
    EXPECT_EQ(std::vector<int>(out, out + n), k.lights) << k.what;
  }
}

TEST(LightCuller, AnObjectTakesAtMostEightInTheirOrder) {
  LightCuller c;
  for (int i = 0; i < 12; ++i) {
    LightCuller::LightInfo l;
    l.position = {static_cast<float>(i) * 0.1f, 2, 0};
    l.range = 5;
    c.AddLight(l);
  }
  c.Prepare();
  std::uint8_t out[LightCuller::kMaxPerObject];
  ASSERT_EQ(c.Select(Box3{{0, 0, 0}, {1, 1, 1}}, 1, out), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], i);
}

TEST(LightCuller, OnlyWallSizedBoxesOcclude) {
  EXPECT_TRUE(IsOccluder(Box3{{0, 0, 0}, {8, 3, 0.1f}}));     // a wall
  EXPECT_TRUE(IsOccluder(Box3{{0, -0.2f, 0}, {10, 0, 8}}));   // a floor
  EXPECT_FALSE(IsOccluder(Box3{{0, 0, 0}, {1.2f, 2, 0.6f}}));  // a locker
  EXPECT_FALSE(IsOccluder(Box3{{0, 0, 0}, {3, 3, 3}}));       // a solid block: not thin
  EXPECT_FALSE(IsOccluder(Box3{{0, 0, 0}, {0.5f, 3, 0.5f}}));  // a pillar
  // A turned wall's world bounds are still those of a wall.
  Box3 turned = TransformBox(glm::mat4_cast(EulerToQuat({0, 90, 0})), {-4, -1.5f, -0.05f}, {4, 1.5f, 0.05f});
  EXPECT_NEAR(turned.max.z - turned.min.z, 8, 1e-4);
  EXPECT_NEAR(turned.max.x - turned.min.x, 0.1f, 1e-4);
  EXPECT_TRUE(IsOccluder(turned));
}


// The eye at head height looking along +z, as the facility's camera does.
OcclusionBuffer EyeLookingNorth(Vec3 eye, float yaw = 0) {
  Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 40.0f);
  Vec3 fwd(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
  Mat4 view = glm::lookAtLH(eye, eye + fwd, Vec3(0, 1, 0));
  OcclusionBuffer b;
  b.Begin(proj * view, eye, 16.0f / 9.0f);
  return b;
}

TEST(OcclusionBuffer, WallsHideOnlyWhatIsWhollyBehindThem) {
  OcclusionBuffer b = EyeLookingNorth({0, 1.5f, 0});
  // A wall at z = 5 with a doorway 1 m wide in the middle, a floor, and a
  // side wall at x = -1 that runs from behind the eye far ahead.
  b.AddOccluder(Box3{{-8, 0, 4.95f}, {-0.5f, 3, 5.05f}});
  b.AddOccluder(Box3{{0.5f, 0, 4.95f}, {8, 3, 5.05f}});
  b.AddOccluder(Box3{{-10, -0.2f, -2}, {10, 0, 20}});
  b.AddOccluder(Box3{{-1.1f, 0, -5}, {-1, 3, 4}});
  EXPECT_GT(b.coveredTiles(), b.columns() * b.rows() / 2);

  struct Case {
    const char* what;
    Box3 box;
    bool visible;
  };
  const Case cases[] = {
      {"behind the wall, right of the doorway", {{2, 0.5f, 8}, {3, 1.5f, 9}}, false},
      {"seen through the doorway", {{-0.3f, 0.5f, 8}, {0.3f, 1.5f, 9}}, true},
      {"straddling the doorway's edge", {{0.2f, 0.5f, 8}, {1.2f, 1.5f, 9}}, true},
      {"in front of the wall", {{2, 0.5f, 3}, {3, 1.5f, 4}}, true},
      {"the wall itself", {{0.5f, 0, 4.95f}, {8, 3, 5.05f}}, true},
      {"a notice flat on the wall's near face", {{2, 1, 4.93f}, {3, 2, 4.95f}}, true},
      {"behind the wall and rising over its top", {{2, 2.5f, 8}, {3, 4.5f, 9}}, true},
      {"under the floor, past the wall's foot", {{1, -1.5f, 6}, {2, -1, 7}}, false},
      {"on the floor in front of the wall", {{1, 0, 2}, {2, 0.5f, 3}}, true},
      {"behind the side wall, which reaches behind the eye", {{-4, 0.5f, 2}, {-3, 1.5f, 3}}, false},
      {"between the side wall and the eye", {{-0.8f, 0.5f, 2}, {-0.3f, 1.5f, 3}}, true},
      {"reaching behind the eye", {{2, 0.5f, -1}, {3, 1.5f, 9}}, true},
      {"out of the picture", {{2, 0.5f, -9}, {3, 1.5f, -8}}, true},
  };
  for (const Case& k : cases) EXPECT_EQ(b.Visible(k.box), k.visible) << k.what;
}

TEST(OcclusionBuffer, ASliverNarrowerThanATileStillShowsWhatIsBehindIt) {
  // Two walls 10 cm apart at 5 m: the gap is under a tile wide, so neither
  // wall covers the tiles it crosses, and what lies behind it is drawn.
  OcclusionBuffer b = EyeLookingNorth({0, 1.5f, 0});
  b.AddOccluder(Box3{{-8, 0, 4.95f}, {-0.05f, 3, 5.05f}});
  b.AddOccluder(Box3{{0.05f, 0, 4.95f}, {8, 3, 5.05f}});
  EXPECT_TRUE(b.Visible(Box3{{-0.5f, 0.5f, 8}, {0.5f, 1.5f, 9}}));
  EXPECT_FALSE(b.Visible(Box3{{2, 0.5f, 8}, {3, 1.5f, 9}}));
  // The same with a slit between two floor slabs running away from the eye:
  // in perspective its edges cross the tiles aslant.
  OcclusionBuffer floor = EyeLookingNorth({0, 1.5f, 0});
  floor.AddOccluder(Box3{{-8, -0.2f, 0}, {-0.05f, 0, 20}});
  floor.AddOccluder(Box3{{0.05f, -0.2f, 0}, {8, 0, 20}});
  EXPECT_TRUE(floor.Visible(Box3{{-0.2f, -3, 6}, {0.2f, -2.5f, 8}}));
  EXPECT_FALSE(floor.Visible(Box3{{-3, -3, 6}, {-2, -2.5f, 8}}));
}

TEST(OcclusionBuffer, AnEyeInsideAWallsThicknessOrFacingItsEdgeIsNotBlinded) {
  // Standing in a doorway, in the wall's plane: the wall is seen edge-on.
  OcclusionBuffer inside = EyeLookingNorth({0, 1.5f, 5});
  inside.AddOccluder(Box3{{0.5f, 0, 4.9f}, {8, 3, 5.1f}});
  EXPECT_EQ(inside.coveredTiles(), 0);
  // Looking along a wall's length from its end: only its thin end faces
  // the eye, and that end covers nothing whole.
  OcclusionBuffer along = EyeLookingNorth({0, 1.5f, 0});
  along.AddOccluder(Box3{{-0.1f, 0, 2}, {0.1f, 3, 20}});
  EXPECT_TRUE(along.Visible(Box3{{-0.5f, 0.5f, 10}, {0.5f, 1.5f, 11}}));
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

float TriangleArea(const MeshData& m, std::size_t t) {
  Vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]], c = m.positions[m.indices[t * 3 + 2]];
  return glm::length(glm::cross(b - a, c - a)) * 0.5f;
}

TEST(MeshTiles, AHallFloorIsCutIntoCellsThatStillCloseWithoutCracks) {
  const MeshData box = MakeBox(Vec3(20, 0.2f, 16));
  MeshData out;
  std::vector<MeshTile> tiles;
  ASSERT_TRUE(TileRectangleMesh(box, Vec3(8), out, tiles));
  ASSERT_EQ(tiles.size(), 6u);  // 3 across, 2 deep, 1 high
  std::uint32_t next = 0;
  for (const MeshTile& t : tiles) {
    EXPECT_EQ(t.firstIndex, next) << "tiles follow one another";
    next += t.indexCount;
    EXPECT_LE(t.max.x - t.min.x, 20.0f / 3 + 1e-4f);
    EXPECT_LE(t.max.z - t.min.z, 8.0f + 1e-4f);
  }
  EXPECT_EQ(next, out.indices.size());

  // The same surface, facing the same way.
  float before = 0, after = 0;
  for (std::size_t t = 0; t < box.triangleCount(); ++t) before += TriangleArea(box, t);
  for (std::size_t t = 0; t < out.triangleCount(); ++t) {
    after += TriangleArea(out, t);
    Vec3 a = out.positions[out.indices[t * 3]], b = out.positions[out.indices[t * 3 + 1]],
         c = out.positions[out.indices[t * 3 + 2]];
    // The box maker winds its faces so that this is against the normal.
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), out.normals[out.indices[t * 3]]), 0) << "triangle " << t;
  }
  EXPECT_NEAR(after, before, before * 1e-5f);

  // Closed: every edge is met by exactly one edge running the other way,
  // so no point of one face lies on the middle of another's edge.
  std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
  auto key = [](Vec3 p) { return std::array<float, 3>{p.x, p.y, p.z}; };
  for (std::size_t t = 0; t < out.triangleCount(); ++t)
    for (int k = 0; k < 3; ++k) {
      Vec3 p = out.positions[out.indices[t * 3 + k]], q = out.positions[out.indices[t * 3 + (k + 1) % 3]];
      ++edges[{key(p), key(q)}];
    }
  for (const auto& [e, count] : edges) {
    EXPECT_EQ(count, 1);
    auto back = edges.find({e.second, e.first});
    EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its twin";
  }

  // Texture coordinates run on as before: the top face's are its position
  // from the corner, in metres.
  int top = 0;
  for (std::size_t i = 0; i < out.positions.size(); ++i)
    if (out.normals[i] == Vec3(0, 1, 0)) {
      ++top;
      EXPECT_NEAR(out.uvs[i].x, out.positions[i].x + 10, 1e-4f);
      EXPECT_NEAR(out.uvs[i].y, out.positions[i].z + 8, 1e-4f);
    }
  EXPECT_EQ(top, 6 * 4);
}

TEST(MeshTiles, LeavesWholeWhatItCannotOrNeedNotCut) {
  MeshData tilted = MakePlane(Vec2(20, 20));
  for (Vec3& p : tilted.positions) p.y = p.x * 0.5f;
  MeshData reordered = MakeBox(Vec3(20, 1, 20));
  std::swap(reordered.indices[1], reordered.indices[2]);
  MeshData bare = MakeBox(Vec3(20, 1, 20));
  bare.uvs.clear();
  const std::pair<const char*, MeshData> cases[] = {
      {"fits one cell", MakeBox(Vec3(4, 3, 0.2f))},
      {"not rectangles", MakeCylinder(12, 3)},
      {"a rectangle not along the axes", tilted},
      {"triangles in another order", reordered},
      {"no texture coordinates", bare},
      {"empty", MeshData{}},
  };
  for (const auto& [name, mesh] : cases) {
    MeshData out = MakeBox(Vec3(1));
    std::vector<MeshTile> tiles(2);
    EXPECT_FALSE(TileRectangleMesh(mesh, Vec3(5), out, tiles)) << name;
    EXPECT_EQ(out.positions.size(), 24u) << name << ": the output is left alone";
    EXPECT_EQ(tiles.size(), 2u) << name;
  }
}

}  // namespace
}  // namespace ky
