// GL render tests on Mesa's software renderer: SDL's offscreen video driver
// (no display needed) unless the environment picks another. They make real
// GL 3.3 core and GLES 3.0 contexts, so they carry the "render" label.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "app_modules.h"
#include "testutil/content_app.h"
#include "game/gadgets/flashlight_script.h"
#include "game/items/item_manager.h"
#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image_io.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_world.h"
#include "platform/render/render_module.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"
#include "testutil/offscreen_gl.h"
#include "testutil/temp_dir.h"
#include "window_loop.h"

namespace ky {
namespace {

using test::OffscreenGl;

double MeanLuma(const Bitmap& img, int x0, int y0, int size) {
  double sum = 0;
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) {
      const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  return sum / (size * size);
}

TEST(Shaders, EveryMixOfLightsHasABuildOfItsOwn) {
  std::set<int> mixes;
  for (int spots = 0; spots <= kLitMaxLights; ++spots)
    for (int points = 0; spots + points <= kLitMaxLights; ++points) {
      int mix = LitLightMix(spots, points);
      EXPECT_TRUE(mixes.insert(mix).second) << spots << " spots, " << points << " points";
      EXPECT_LT(mix, kLitLightMixes);
      std::string d = LitShaderDefines(3 | mix << kLitMixShift);
      EXPECT_NE(d.find("#define KY_SPOTS " + std::to_string(spots) + "\n"), std::string::npos) << d;
      EXPECT_NE(d.find("#define KY_POINTS " + std::to_string(points) + "\n"), std::string::npos) << d;
      EXPECT_NE(d.find("KY_SHADOW"), std::string::npos) << d;
    }
}

TEST(Shaders, CompileInGlCoreAndGles) {
  for (bool gles : {false, true}) {
    OffscreenGl gl(gles);
    ASSERT_TRUE(gl.ok()) << (gles ? "GLES 3.0" : "GL 3.3 core") << ": " << SDL_GetError();
    for (const std::string& name : ShaderProgramNames()) {
      auto p = BuildShaderProgram(DefaultShaderDir(), name, gles);
      EXPECT_TRUE(p) << p.error();
    }
    // Every frame-wide choice (fog mode, finish, brightness) with all the
    // per-draw choices on and with all off, and every mix of lights: each
    // define beside each other.
    std::vector<int> keys;
    for (int frameBits = 0; frameBits < 128; frameBits += 8)
      for (int drawBits : {0, 7 | LitLightMix(1, 7) << kLitMixShift, 3 | kLitBaked | LitLightMix(1, 2) << kLitMixShift,
                           3 | kLitProbes | LitLightMix(1, 2) << kLitMixShift})
        keys.push_back(frameBits | drawBits);
    for (int spots = 0; spots <= kLitMaxLights; ++spots)
      for (int points = 0; spots + points <= kLitMaxLights; ++points) keys.push_back(2 | LitLightMix(spots, points) << kLitMixShift);
    for (int key : keys) {
      auto p = BuildShaderProgram(DefaultShaderDir(), "lit", gles, LitShaderDefines(key));
      EXPECT_TRUE(p) << LitShaderDefines(key) << p.error();
    }
  }
}

struct LightingScene : ::testing::TestWithParam<bool> {};

TEST_P(LightingScene, FlashlightConeIsBrighterThanTheCorners) {
  bool gles = GetParam();
  OffscreenGl gl(gles);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {1280, 720};
  ASSERT_TRUE(engine.LoadScene("LightingTest"));
  GlRendererOptions ro;
  ro.gles = gles;
  auto r = GlRenderer::Create(log, ro);
  ASSERT_TRUE(r) << r.error();
  // The 3D picture alone: the HUD sits in the corners.
  engine.scene()->Find("HUD")->SetActive(false);
  engine.scene()->Find("CameraCanvas")->SetActive(false);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  (*r)->RenderFrame(engine, 1280, 720);
  Bitmap img;
  ASSERT_TRUE((*r)->ReadFrame(img));
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  EXPECT_EQ((*r)->stats().internalHeight, 270);
  EXPECT_EQ((*r)->stats().internalWidth, 480);
  EXPECT_EQ((*r)->stats().lights, 3);  // flashlight, lamp, the item viewer's light

  double centre = MeanLuma(img, 640 - 48, 360 - 48, 96);
  double corners[] = {MeanLuma(img, 0, 0, 96), MeanLuma(img, 1280 - 96, 0, 96), MeanLuma(img, 0, 720 - 96, 96),
                      MeanLuma(img, 1280 - 96, 720 - 96, 96)};
  for (double c : corners) EXPECT_GT(centre, c * 3 + 10) << "centre " << centre << " corner " << c;
  EXPECT_GT(centre, 20);

  // The upscale has no smoothing: the picture is made of 8/3-pixel blocks,
  // so neighbouring columns repeat far more often than a smooth image's.
  int repeats = 0, total = 0;
  for (int x = 1; x < 1280; ++x, ++total) {
    const std::uint8_t* a = &img.rgba[static_cast<std::size_t>((360 * 1280 + x - 1) * 4)];
    const std::uint8_t* b = &img.rgba[static_cast<std::size_t>((360 * 1280 + x) * 4)];
    repeats += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  }
  EXPECT_GT(repeats, total / 2);

  // Switching the flashlight off leaves the centre dark.
  for (auto& o : engine.scene()->objects())
    if (o->name() == "Flashlight") o->SetActive(false);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  (*r)->RenderFrame(engine, 1280, 720);
  ASSERT_TRUE((*r)->ReadFrame(img));
  EXPECT_LT(MeanLuma(img, 640 - 48, 360 - 48, 96), centre / 3);
}

// Counts the bright pixels (text is near white) inside a screen rectangle.
int BrightPixels(const Bitmap& img, Vec3 corners[4]) {
  int x0 = static_cast<int>(corners[0].x), x1 = static_cast<int>(corners[2].x);
  // Screen y is up, picture rows run down.
  int r0 = img.height - static_cast<int>(corners[1].y), r1 = img.height - static_cast<int>(corners[0].y);
  int n = 0;
  for (int y = std::max(r0, 0); y < std::min(r1, img.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
      const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      n += p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
  return n;
}

TEST(LightingSceneUi, JapaneseLabelIsDrawnInItsBox) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {1280, 720};
  ASSERT_TRUE(engine.LoadScene("LightingTest"));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  GameObject* label = engine.scene()->Find("HUD/Label");
  ASSERT_NE(label, nullptr);
  auto* text = label->GetComponent<Text>();
  ASSERT_NE(text->text.find("暗闇"), std::string::npos);
  if (text->layout().glyphs.empty()) GTEST_SKIP() << "no Japanese font installed";
  Vec3 box[4];
  label->GetComponent<RectTransform>()->GetWorldCorners(box);  // an overlay: screen pixels

  (*r)->RenderFrame(engine, 1280, 720);
  Bitmap img;
  ASSERT_TRUE((*r)->ReadFrame(img));
  int withText = BrightPixels(img, box);
  label->SetActive(false);
  (*r)->RenderFrame(engine, 1280, 720);
  ASSERT_TRUE((*r)->ReadFrame(img));
  int without = BrightPixels(img, box);
  EXPECT_GT(withText, 2000);
  EXPECT_LT(without, withText / 20);

  // The raw image shows the item camera's render texture: the lit ring on
  // its own layer, which the main camera leaves out.
  Vec3 view[4];
  engine.scene()->Find("HUD/ItemView")->GetComponent<RectTransform>()->GetWorldCorners(view);
  EXPECT_GT(BrightPixels(img, view), 500);

  // The camera canvas's caption is drawn too (through the camera, at the
  // bottom centre of the view).
  GameObject* caption = engine.scene()->Find("CameraCanvas/Caption");
  ASSERT_NE(caption, nullptr);
  Vec3 c[4];
  caption->GetComponent<RectTransform>()->GetWorldCorners(c);
  Camera* cam = engine.scene()->Find("Camera")->GetComponent<Camera>();
  Vec3 s[4];
  for (int i = 0; i < 4; ++i) s[i] = cam->WorldToScreenPoint(c[i]);
  EXPECT_NEAR((s[0].x + s[2].x) / 2, 640, 2);
  caption->GetComponent<Text>()->color = Color{1, 1, 1, 1};
  (*r)->RenderFrame(engine, 1280, 720);
  ASSERT_TRUE((*r)->ReadFrame(img));
  EXPECT_GT(BrightPixels(img, s), 300);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LightingScene, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Gles" : "GlCore"; });

// A box between a shadowed spot light and the floor darkens the floor
// behind it; the same light without shadows does not.
TEST(Shadows, ABoxShadowsTheFloorBehindIt) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Shadow");
  auto shape = [&](const char* name, const char* prim, Vec3 size, Vec3 pos) {
    GameObject& o = scene->CreateObject(name);
    auto* s = o.AddComponent<MeshShape>();
    s->primitive = prim;
    s->size = size;
    o.AddComponent<MeshRenderer>();
    o.transform().SetPosition(pos);
  };
  shape("Floor", "box", {10, 0.1f, 10}, {0, -0.05f, 0});
  shape("Box", "box", {1, 1, 1}, {0, 1.5f, 0});
  GameObject& cam = scene->CreateObject("Cam");
  cam.transform().SetPosition({0, 8, 0});
  cam.transform().SetEulerAngles({90, 0, 0});  // looking straight down
  cam.AddComponent<Camera>();
  GameObject& lo = scene->CreateObject("Spot");
  lo.transform().SetPosition({0, 4, 0});
  lo.transform().SetEulerAngles({90, 0, 0});
  auto* light = lo.AddComponent<Light>();
  light->lightType = LightType::Spot;
  light->spotAngle = 90;
  light->range = 10;
  light->intensity = 2;
  light->shadows = true;
  // Seen from above the box hides what is right under it, so move the
  // light aside: the shadow falls on the far side.
  lo.transform().SetPosition({2.5f, 4, 0});
  lo.transform().LookAt({0, 0, 0});
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  Camera* c = engine.scene()->Find("Cam")->GetComponent<Camera>();
  Vec3 behind = c->WorldToScreenPoint({-1.3f, 0, 0});  // in the box's shadow
  Vec3 lit = c->WorldToScreenPoint({0, 0, 1.3f});      // beside the box, as near the light
  auto sample = [&](Vec3 p) {
    Bitmap img;
    EXPECT_TRUE((*r)->ReadFrame(img));
    return MeanLuma(img, static_cast<int>(p.x) - 6, img.height - static_cast<int>(p.y) - 6, 12);
  };
  (*r)->RenderFrame(engine, 640, 360);
  double shadowed = sample(behind), open = sample(lit);
  light->shadows = false;
  (*r)->RenderFrame(engine, 640, 360);
  double unshadowed = sample(behind);

  // A material float the shader reads by name: "_Noise" turns the floor
  // into bright static, on this object's copy only.
  auto* floor = engine.scene()->Find("Floor")->GetComponent<MeshRenderer>();
  floor->material()->color = Color{0.6f, 0.6f, 0.6f, 1};
  (*r)->RenderFrame(engine, 640, 360);
  double clean = sample(behind);
  floor->material()->SetFloat("_Noise", 1);
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_GT(sample(behind), clean + 30);
  floor->material()->SetFloat("_Noise", 0);

  // Debug lines draw in the world, through the same camera.
  RenderWorld::Of(*engine.scene())->DrawLine({-4, 0.2f, -1}, {4, 0.2f, -1}, Color{1, 0, 0, 1}, 1);
  (*r)->RenderFrame(engine, 640, 360);
  Bitmap img;
  ASSERT_TRUE((*r)->ReadFrame(img));
  Vec3 mid = c->WorldToScreenPoint({0, 0.2f, -1});
  int red = 0;
  for (int dy = -3; dy <= 3; ++dy) {
    const std::uint8_t* p =
        &img.rgba[static_cast<std::size_t>(((img.height - static_cast<int>(mid.y) + dy) * img.width + static_cast<int>(mid.x)) * 4)];
    red += p[0] > 200 && p[1] < 60;
  }
  EXPECT_GT(red, 0);
  EXPECT_LT(shadowed, open * 0.5) << "shadow " << shadowed << " lit " << open;
  EXPECT_GT(unshadowed, shadowed * 2) << "without shadows " << unshadowed;
}

// The ripple material: a pulse starts when the game sets "_StartTime" and
// grows from the centre to the edge over "_AnimationTime" seconds.
TEST(UiMaterials, RipplePulseGrowsAndEnds) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Ripple");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& tap = scene->CreateObject("Tap", &canvas);
  tap.AddComponent<RectTransform>()->sizeDelta = {600, 600};  // 200 pixels across at this scale
  auto* img = tap.AddComponent<Image>();
  img->material.shader = "ripple";
  img->material.SetFloat("_AnimationTime", 1);
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  auto luma = [&](int dx) {
    Bitmap b;
    EXPECT_TRUE((*r)->ReadFrame(b));
    return MeanLuma(b, 320 + dx - 2, 180 - 2, 4);
  };
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_LT(luma(0), 5);  // no pulse before the first _StartTime
  img->material.SetFloat("_StartTime", 3);
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_GT(luma(0), 100);  // just started: a spot at the centre
  ASSERT_TRUE(engine.Frame(0.5f));
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_LT(luma(0), 5);    // half way: the ring has left the centre...
  EXPECT_GT(luma(50), 40);  // ...and is half way out (radius 100 pixels)
  ASSERT_TRUE(engine.Frame(0.6f));
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_LT(luma(50), 5);  // over
  img->material.SetFloat("_StartTime", 5);  // the next pulse
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_GT(luma(0), 100);
}

// A full-screen image too faint to change a pixel (a fade at rest) is not
// drawn; one step of 8-bit alpha is.
TEST(UiPass, InvisibleFullScreenImagesAreSkipped) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Fade");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& fade = scene->CreateObject("Fade", &canvas);
  auto* rt = fade.AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  auto* img = fade.AddComponent<Image>();
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  for (auto [alpha, calls] : {std::pair{0.0f, 0}, std::pair{0.0015f, 0}, std::pair{1.0f / 255, 1}, std::pair{1.0f, 1}}) {
    img->color = Color{1, 1, 1, alpha};
    (*r)->RenderFrame(engine, 640, 360);
    EXPECT_EQ((*r)->stats().drawCalls, calls) << "alpha " << alpha;
  }
}

// Menus: with no camera drawing there is nothing to scale up, and the UI
// lands on a black window. An opaque image covers what is under it, drawn
// without blending; anything with transparency still blends.
TEST(UiPass, WithoutACameraNothingIsScaledUpAndImagesBlendAsBefore) {
  OffscreenGl gl(true);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Menu");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  // Left to right: opaque white, half-transparent white, and an opaque
  // circle (whose texture's corners are transparent).
  struct Case {
    const char* sprite;
    float alpha;
    float x;
    int centre, corner;  // expected luma at the centre and near a corner
  };
  const Case cases[] = {{"", 1, -240, 255, 255}, {"", 0.5f, -80, 128, 128}, {"circle", 1, 80, 255, 0}};
  for (const Case& c : cases) {
    GameObject& o = scene->CreateObject(c.sprite[0] ? c.sprite : "Plain", &canvas);
    auto* rt = o.AddComponent<RectTransform>();
    rt->sizeDelta = {300, 300};
    rt->anchoredPosition = {c.x * 3, 0};
    auto* img = o.AddComponent<Image>();
    img->sprite = c.sprite;
    img->color = Color{1, 1, 1, c.alpha};
  }
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  GlRendererOptions ro;
  ro.gles = true;
  auto r = GlRenderer::Create(log, ro);
  ASSERT_TRUE(r) << r.error();
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_FALSE((*r)->stats().upscaled);
  Bitmap b;
  ASSERT_TRUE((*r)->ReadFrame(b));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("sprite '") + c.sprite + "' alpha " + std::to_string(c.alpha));
    int cx = 320 + static_cast<int>(c.x);
    EXPECT_NEAR(MeanLuma(b, cx - 2, 178, 4), c.centre, 3);
    EXPECT_NEAR(MeanLuma(b, cx - 48, 180 - 48, 4), c.corner, 3);
  }
  EXPECT_LT(MeanLuma(b, 318, 20, 4), 1) << "the window is cleared to black";
  // A camera brings the picture, and its scaling, back.
  engine.scene()->CreateObject("Cam").AddComponent<Camera>();
  ASSERT_TRUE(engine.Frame(0.01f));
  (*r)->RenderFrame(engine, 640, 360);
  EXPECT_TRUE((*r)->stats().upscaled);
}

// A glow over a plain opaque backdrop is drawn by the backdrop's own pass
// (one draw, no blending) and looks as the blended glow did; a glow that
// reaches past its backdrop, or over a backdrop that is not opaque, is
// drawn on its own as before.
TEST(UiPass, AGlowOverAnOpaqueBackdropIsDrawnByTheBackdropAndLooksTheSame) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Glow");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& back = scene->CreateObject("Backdrop", &canvas);
  auto* backRt = back.AddComponent<RectTransform>();
  auto* backdrop = back.AddComponent<Image>();
  GameObject& glowObject = scene->CreateObject("Glow", &back);
  auto* glowRt = glowObject.AddComponent<RectTransform>();
  glowRt->anchorMin = glowRt->anchorMax = {0.5f, 0.5f};
  auto* glow = glowObject.AddComponent<Image>();
  glow->sprite = "glow";
  glow->color = Color{0.9f, 0.2f, 0.1f, 0.8f};
  engine.SetScene(std::move(scene));
  auto r = GlRenderer::Create(t.log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  struct Case {
    const char* what;
    Vec2 backdropMin, backdropMax;  // anchors
    Vec2 glowSize, glowAt;  // canvas units: a third of a pixel here
    float backdropAlpha;
    int draws;
  };
  const Case cases[] = {
      {"full-window backdrop, glow past the window's edges", {0, 0}, {1, 1}, {1500, 1500}, {-180, 120}, 1, 1},
      {"glow wholly on a smaller backdrop", {0.1f, 0.1f}, {0.9f, 0.9f}, {600, 450}, {90, 0}, 1, 1},
      {"glow reaching past its backdrop", {0.3f, 0.3f}, {0.7f, 0.7f}, {1200, 900}, {0, 0}, 1, 2},
      {"backdrop not opaque", {0, 0}, {1, 1}, {1500, 1500}, {-180, 120}, 0.999f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backRt->anchorMin = c.backdropMin;
    backRt->anchorMax = c.backdropMax;
    glowRt->sizeDelta = c.glowSize;
    glowRt->anchoredPosition = c.glowAt;
    // Drawn as two blended quads, for reference: the backdrop a hair short
    // of opaque (below half an 8-bit step) folds nothing.
    Bitmap want, got;
    backdrop->color = Color{0.05f, 0.05f, 0.08f, 0.9995f};
    ASSERT_TRUE(engine.Frame(0.01f));
    (*r)->RenderFrame(engine, 640, 360);
    ASSERT_EQ((*r)->stats().drawCalls, 2);
    ASSERT_TRUE((*r)->ReadFrame(want));
    backdrop->color = Color{0.05f, 0.05f, 0.08f, c.backdropAlpha};
    ASSERT_TRUE(engine.Frame(0.01f));
    (*r)->RenderFrame(engine, 640, 360);
    EXPECT_EQ((*r)->stats().drawCalls, c.draws);
    ASSERT_TRUE((*r)->ReadFrame(got));
    int worst = 0;
    for (std::size_t i = 0; i < got.rgba.size(); ++i)
      if (i % 4 != 3) worst = std::max(worst, std::abs(int(got.rgba[i]) - int(want.rgba[i])));
    // The sprite is a 64-texel picture of the falloff the fold computes:
    // a few levels apart at most, where this strong glow is steepest.
    EXPECT_LE(worst, 6);
    Vec3 g[4];
    glowRt->GetWorldCorners(g);  // window pixels, y up
    const int cx = static_cast<int>((g[0].x + g[2].x) / 2), cy = 360 - static_cast<int>((g[0].y + g[2].y) / 2);
    const int edge = static_cast<int>(g[2].x) - 8;
    EXPECT_GT(MeanLuma(got, cx - 2, cy - 2, 4), MeanLuma(got, std::min(edge, 630), cy - 2, 4) + 40)
        << "the glow is there, brightest at its centre";
  }
}

// A painted picture ("pictures/NAME", content/pictures/NAME.png) is drawn
// the right way up; one that is missing or is not a PNG draws as a plain
// rectangle of the image's colour.
TEST(UiPass, PaintedPicturesAreDrawnUprightAndABadOneAsItsColour) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "pictures");
  std::filesystem::create_symlink(std::filesystem::absolute(DefaultShaderDir()), dir.path() / "shaders");
  Bitmap pic;  // white above, black below
  pic.width = 8;
  pic.height = 8;
  pic.rgba.assign(8 * 8 * 4, 255);
  for (std::size_t i = 8 * 4 * 4; i < pic.rgba.size(); ++i)
    if (i % 4 != 3) pic.rgba[i] = 0;
  ASSERT_TRUE(WritePng((dir.path() / "pictures" / "halves.png").string(), pic));
  {
    std::ofstream bad(dir.path() / "pictures" / "bad.png");
    bad << "not a picture";
  }
  ContentApp t;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Pictures");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  const std::pair<const char*, float> cases[] = {{"pictures/halves", -240}, {"pictures/bad", 0}, {"pictures/none", 240}};
  for (auto [sprite, x] : cases) {
    GameObject& o = scene->CreateObject(sprite, &canvas);
    auto* rt = o.AddComponent<RectTransform>();
    rt->sizeDelta = {300, 300};
    rt->anchoredPosition = {x * 3, 0};
    o.AddComponent<Image>()->sprite = sprite;
  }
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  GlRendererOptions ro;
  ro.shaderDir = (dir.path() / "shaders").string();
  auto r = GlRenderer::Create(t.log, ro);
  ASSERT_TRUE(r) << r.error();
  (*r)->RenderFrame(engine, 640, 360);
  Bitmap b;
  ASSERT_TRUE((*r)->ReadFrame(b));
  // Screen rows run top to bottom.
  EXPECT_GT(MeanLuma(b, 80 - 2, 180 - 30, 4), 250) << "the picture's top half at the top";
  EXPECT_LT(MeanLuma(b, 80 - 2, 180 + 26, 4), 5);
  for (int cx : {320, 560}) {
    EXPECT_GT(MeanLuma(b, cx - 2, 180 - 30, 4), 250) << cx;
    EXPECT_GT(MeanLuma(b, cx - 2, 180 + 26, 4), 250) << cx;
  }
}

// The curtain's blend shape reaches the screen: gathered, it uncovers the
// middle of the view it filled when closed.
TEST(SkinnedMesh, GatheredCurtainUncoversTheView) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto scene = engine.NewScene("Curtain");
  GameObject& o = scene->CreateObject("Curtain");
  o.transform().SetPosition({0, 0, 2});
  auto* shape = o.AddComponent<MeshShape>();
  shape->primitive = "curtain";
  shape->size = {4, 3, 0};
  auto* skin = o.AddComponent<SkinnedMeshRenderer>();
  Material cloth;
  cloth.shader = "unlit";
  skin->sharedMaterial = &cloth;
  scene->CreateObject("Cam").AddComponent<Camera>();
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  Bitmap img;
  (*r)->RenderFrame(engine, 640, 360);
  ASSERT_TRUE((*r)->ReadFrame(img));
  EXPECT_GT(MeanLuma(img, 300, 160, 40), 200);  // closed: white cloth in the middle
  skin->SetBlendShapeWeight(0, 100);
  (*r)->RenderFrame(engine, 640, 360);
  ASSERT_TRUE((*r)->ReadFrame(img));
  EXPECT_LT(MeanLuma(img, 300, 160, 40), 5);  // open: the black behind it
  skin->SetBlendShapeWeight(0, 0);
  (*r)->RenderFrame(engine, 640, 360);
  ASSERT_TRUE((*r)->ReadFrame(img));
  EXPECT_GT(MeanLuma(img, 300, 160, 40), 200);
}

// A strip on two joints (data/models/valid.glb): its bottom row follows
// "Root", its top row "Tip", the middle both. Turning the tip a quarter turn
// on the GPU sweeps the top away and leaves the bottom where it was.
class ModelSkinning : public ::testing::TestWithParam<bool> {};

TEST_P(ModelSkinning, TurningOneJointMovesOnlyTheVerticesItWeights) {
  bool gles = GetParam();
  OffscreenGl gl(gles);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {640, 360};
  auto model = LoadModel(std::string(KURAYAMI_TEST_DATA_DIR) + "/models/valid.glb");
  ASSERT_TRUE(model) << model.error();
  auto scene = engine.NewScene("Strip");
  GameObject& o = scene->CreateObject("Strip");
  o.transform().SetPosition({0, -1, 3});
  GameObject& root = scene->CreateObject("Root", &o);
  GameObject& tip = scene->CreateObject("Tip", &root);
  tip.transform().SetLocalPosition({0, 1, 0});
  auto* mr = o.AddComponent<ModelRenderer>();
  mr->model = model->get();
  Material white;
  white.shader = "unlit";
  white.doubleSided = true;
  mr->sharedMaterial = &white;
  Camera* cam = scene->CreateObject("Cam").AddComponent<Camera>();
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(0.01f));
  ASSERT_TRUE(mr->skinned());
  GlRendererOptions ro;
  ro.gles = gles;
  auto r = GlRenderer::Create(log, ro);
  ASSERT_TRUE(r) << r.error();
  // Luma of a patch around a point of the strip (metres in its own frame).
  auto patch = [&](const Bitmap& img, float x, float y) {
    Vec3 s = cam->WorldToScreenPoint(o.transform().position() + Vec3(x, y, 0));
    return MeanLuma(img, static_cast<int>(s.x) - 3, 360 - static_cast<int>(s.y) - 3, 6);
  };
  Bitmap rest, bent;
  (*r)->RenderFrame(engine, 640, 360);
  ASSERT_TRUE((*r)->ReadFrame(rest));
  tip.transform().SetLocalEulerAngles({0, 0, 90});
  (*r)->RenderFrame(engine, 640, 360);
  ASSERT_TRUE((*r)->ReadFrame(bent));
  EXPECT_GT(patch(rest, 0, 1.8f), 200);  // the top, on the tip alone, is swept away
  EXPECT_LT(patch(bent, 0, 1.8f), 5);
  for (float x : {-0.3f, 0.0f, 0.3f}) {  // the bottom, on the root alone, stays
    EXPECT_GT(patch(rest, x, 0.1f), 200) << x;
    EXPECT_GT(patch(bent, x, 0.1f), 200) << x;
  }
  EXPECT_FALSE(log.Contains("error")) << (log.lines.empty() ? "" : log.lines.back());
}

INSTANTIATE_TEST_SUITE_P(GlAndGles, ModelSkinning, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Gles" : "Gl"; });

TEST(WindowLoop, ScreenshotsAndRecordingOnSimulatedTime) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  test::TempDir dir;
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.screenshots.push_back({0.25, (dir.path() / "quarter.png").string()});
  o.recordDir = (dir.path() / "rec").string();
  o.recordFps = 20;
  o.quitAfter = 0.5;
  o.screenshotDir = dir.path().string();
  int screenAtOpen = 0;
  // The hook before each frame sees the frame's time before the world does.
  std::vector<std::pair<float, double>> before;  // dt, the clock then
  o.beforeFrame = [&](Engine& e, float dt) { before.emplace_back(dt, e.clock().time); };
  o.onOpen = [&](Engine& e) {
    screenAtOpen = e.screen.width;
    // F12 as the player would press it: a timestamped picture in screenshotDir.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&key);
    return e.LoadScene("LightingTest");
  };
  ASSERT_EQ(RunWindowed(engine, o), 0) << (log.lines.empty() ? "" : log.lines.back());
  EXPECT_EQ(screenAtOpen, 640);
  EXPECT_EQ(engine.screen.width, 640);
  EXPECT_EQ(engine.screen.height, 360);
  // Recording at 20 fps: 0.5 s of simulated time in 10 frames of 0.05 s.
  EXPECT_NEAR(engine.clock().time, 0.5, 1e-4);
  EXPECT_EQ(engine.clock().frameCount, 10u);
  ASSERT_EQ(before.size(), 10u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_FLOAT_EQ(before[i].first, 0.05f);
    EXPECT_NEAR(before[i].second, 0.05 * static_cast<double>(i), 1e-4) << "frame " << i;
  }
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(stbi_info((dir.path() / "quarter.png").c_str(), &w, &h, &n));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);
  int frames = 0;
  for (auto& f : std::filesystem::directory_iterator(dir.path() / "rec")) frames += f.path().extension() == ".png";
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "rec" / "frame_00009.png"));
  int f12 = 0;
  for (auto& f : std::filesystem::directory_iterator(dir.path()))
    f12 += f.path().filename().string().rfind("kurayami-", 0) == 0 && f.path().extension() == ".png";
  EXPECT_EQ(f12, 1);
  // The services the window swapped in are given back.
  EXPECT_EQ(engine.Service<Renderer>()->name(), "null");
}

// The picture as the renderer drew it before its frame was made cheaper:
// views of the lighting test room and of the facility, saved then at
// 480x270 (tests/render/data). The renderer may differ only where a change
// was meant (the shadow's edge drawn with one filtered lookup, lamps no
// longer lighting through walls): a few pixels by a few levels.
//
// The facility view is a frozen copy of the level (what draws it, and the
// bench walk's camera), so later work on the level leaves this test alone.
struct PictureCase {
  const char* name;
  const char* scene;  // a shipped scene, or a file in tests/render/data
  double seconds;
  const char* reference;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureUnchanged : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureUnchanged, MatchesTheReferenceView) {
  const PictureCase& c = GetParam();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  test::TempDir dir;
  ContentApp t;
  CaptureLog& log = t.log;
  App& app = t.app;
  WindowOptions o;
  o.width = 480;
  o.height = 270;
  o.fixedDt = 0.016666667f;
  std::string shot = (dir.path() / "now.png").string();
  o.screenshots.push_back({c.seconds, shot});
  o.quitAfter = c.seconds + 0.05;
  o.onOpen = [&](Engine& e) {
    std::string file = std::string(KURAYAMI_TEST_DATA_DIR) + "/" + c.scene;
    Status s;
    if (std::filesystem::exists(file)) {
      auto loaded = LoadSceneFile(e, file);
      if (!loaded) return Status(Error{loaded.error()});
      e.SetScene(std::move(*loaded));
    } else {
      s = e.LoadScene(c.scene);
    }
    // The 3D picture alone: the interface's text depends on the fonts at hand.
    for (const char* ui : {"HUD", "CameraCanvas"})
      if (GameObject* g = e.scene() ? e.scene()->Find(ui) : nullptr) g->SetActive(false);
    return s;
  };
  ASSERT_EQ(RunWindowed(app.engine(), o), 0) << (log.lines.empty() ? "" : log.lines.back());

  int w = 0, h = 0, n = 0, rw = 0, rh = 0;
  std::string ref = std::string(KURAYAMI_TEST_DATA_DIR) + "/" + c.reference;
  unsigned char* now = stbi_load(shot.c_str(), &w, &h, &n, 3);
  unsigned char* before = stbi_load(ref.c_str(), &rw, &rh, &n, 3);
  ASSERT_TRUE(now && before) << ref;
  ASSERT_EQ(w, rw);
  ASSERT_EQ(h, rh);
  double sum = 0;
  int off = 0, lit = 0;
  for (int i = 0; i < w * h; ++i) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(now[i * 3 + k] - before[i * 3 + k]));
    sum += d;
    off += d > 16;
    lit += before[i * 3] + before[i * 3 + 1] + before[i * 3 + 2] > 60;
  }
  stbi_image_free(now);
  stbi_image_free(before);
  EXPECT_GT(lit, w * h / 50) << "the reference view shows next to nothing";
  EXPECT_LT(sum / (w * h), 0.5) << "mean difference per pixel";
  EXPECT_LT(off, w * h / 200) << "pixels more than 16 levels off";
}

INSTANTIATE_TEST_SUITE_P(Views, PictureUnchanged,
                         ::testing::Values(PictureCase{"LightingTest", "LightingTest", 1.0, "lighting_test_1s.png"},
                                           PictureCase{"Facility", "facility_walk.json", 2.0, "facility_walk_2s.png"}),
                         [](const auto& param) { return std::string(param.param.name); });

int DifferingBytes(const Bitmap& a, const Bitmap& b) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) n += a.rgba[i] != b.rgba[i];
  return n + static_cast<int>(std::max(a.rgba.size(), b.rgba.size()) - std::min(a.rgba.size(), b.rgba.size()));
}

// An app with the game's modules whose scene is the frozen copy of the
// facility along the bench walk: what the picture tests below draw.
struct FacilityWalkApp : ContentApp {
  ::testing::AssertionResult Load() {
    auto loaded = LoadSceneFile(engine, std::string(KURAYAMI_TEST_DATA_DIR) + "/facility_walk.json");
    if (!loaded) return ::testing::AssertionFailure() << loaded.error();
    engine.SetScene(std::move(*loaded));
    return ::testing::AssertionSuccess();
  }
};

// Leaving out what the walls hide changes nothing on screen: along the
// facility walk the picture with the occlusion tests (the camera's and the
// flashlight's shadow) is the picture without them, pixel for pixel, while
// fewer objects are drawn; and so is the picture drawn with a depth pre-pass.
// Drawing small meshes together, and large faces as tiles, changes it only
// by rounding.
TEST(Occlusion, TheFacilityLooksTheSameWithFewerDraws) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  FacilityWalkApp walk;
  ASSERT_TRUE(walk.Load());
  Engine& engine = walk.engine;
  CaptureLog& log = walk.log;
  engine.screen = {480, 270};
  GlRendererOptions culled, all, prepass, batched, whole;
  culled.batchSmallMeshes = all.batchSmallMeshes = prepass.batchSmallMeshes = whole.batchSmallMeshes = false;
  all.occlusionCulling = false;
  prepass.depthPrepass = true;
  whole.tileLargeFaces = false;
  auto withTest = GlRenderer::Create(log, culled);
  auto without = GlRenderer::Create(log, all);
  auto withPrepass = GlRenderer::Create(log, prepass);
  auto withBatches = GlRenderer::Create(log, batched);
  auto untiled = GlRenderer::Create(log, whole);
  ASSERT_TRUE(withTest && without && withPrepass && withBatches && untiled);
  // Pixels more than 2 levels off, and the worst difference.
  auto offBy = [](const Bitmap& x, const Bitmap& y, int& off, int& worst) {
    for (std::size_t i = 0; i < x.rgba.size(); i += 4) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(x.rgba[i + k] - y.rgba[i + k]));
      off += d > 2;
      worst = std::max(worst, d);
    }
  };
  int batchedOff = 0, batchedWorst = 0, batchedDraws = 0, unbatchedDraws = 0, tiledOff = 0, tiledWorst = 0;
  int hidden = 0, casters = 0, views = 0;
  for (int frame = 1; frame <= 60 * 12; ++frame) {
    ASSERT_TRUE(engine.Frame(1.0f / 60));
    if (frame % 45) continue;
    Bitmap a, b;
    (*withTest)->RenderFrame(engine, 480, 270);
    ASSERT_TRUE((*withTest)->ReadFrame(a));
    (*without)->RenderFrame(engine, 480, 270);
    ASSERT_TRUE((*without)->ReadFrame(b));
    EXPECT_EQ(DifferingBytes(a, b), 0) << "at " << frame / 60.0 << " s";
    // Nor does laying the depth down first.
    Bitmap c;
    (*withPrepass)->RenderFrame(engine, 480, 270);
    ASSERT_TRUE((*withPrepass)->ReadFrame(c));
    EXPECT_EQ(DifferingBytes(a, c), 0) << "with the depth pre-pass, at " << frame / 60.0 << " s";
    // Small meshes drawn together, moved into the world on the CPU: the
    // same picture but for rounding at a few edges.
    (*withBatches)->RenderFrame(engine, 480, 270);
    ASSERT_TRUE((*withBatches)->ReadFrame(c));
    offBy(a, c, batchedOff, batchedWorst);
    // Large faces drawn whole instead of as tiles: the same but for rounding.
    (*untiled)->RenderFrame(engine, 480, 270);
    ASSERT_TRUE((*untiled)->ReadFrame(c));
    offBy(a, c, tiledOff, tiledWorst);
    batchedDraws += (*withBatches)->stats().drawCalls;
    unbatchedDraws += (*withTest)->stats().drawCalls;
    // Each hidden object saves its lit draw, and its depth draw if opaque;
    // each caster hidden from the flashlight its shadow draw.
    const RenderStats& st = (*withTest)->stats();
    int saved = (*without)->stats().drawCalls - st.drawCalls;
    EXPECT_GE(saved, st.occluded + st.occludedCasters);
    EXPECT_LE(saved, 2 * st.occluded + st.occludedCasters);
    hidden += st.occluded;
    casters += st.occludedCasters;
    ++views;
  }
  EXPECT_GT(hidden, views * 10) << "the walls should hide dozens of objects along the walk";
  EXPECT_GT(casters, views) << "and some casters from the flashlight";
  EXPECT_LT(batchedOff, views * 480 * 270 / 1000) << "batched pixels more than 2 levels off (worst " << batchedWorst << ")";
  EXPECT_LT(batchedDraws, unbatchedDraws);
  EXPECT_LT(tiledOff, views * 480 * 270 / 1000) << "tiled pixels more than 2 levels off (worst " << tiledWorst << ")";
}

// A picture as large as the window goes straight into it (when the window
// has a fine enough depth buffer) and looks as it does drawn into the
// target and copied; a window with a coarser depth buffer keeps the target,
// so the depth test is never coarser.
TEST(FullSizePicture, DrawnStraightIntoTheWindowLooksTheSame) {
  for (auto [gles, depthBits] : {std::pair{false, 24}, std::pair{true, 24}, std::pair{false, 16}}) {
    SCOPED_TRACE(std::string(gles ? "GLES" : "GL") + ", window depth " + std::to_string(depthBits));
    OffscreenGl gl(gles, 480, 270, depthBits);
    ASSERT_TRUE(gl.ok()) << SDL_GetError();
    FacilityWalkApp walk;
    ASSERT_TRUE(walk.Load());
    Engine& engine = walk.engine;
    CaptureLog& log = walk.log;
    engine.screen = {480, 270};
    GlRendererOptions direct, copied;
    direct.gles = copied.gles = gles;
    direct.internalHeight = copied.internalHeight = 0;
    copied.drawFullSizeInWindow = false;
    auto a = GlRenderer::Create(log, direct);
    auto b = GlRenderer::Create(log, copied);
    ASSERT_TRUE(a && b);
    for (int frame = 1; frame <= 60 * 6; ++frame) {
      ASSERT_TRUE(engine.Frame(1.0f / 60));
      if (frame % 90) continue;
      Bitmap x, y;
      (*a)->RenderFrame(engine, 480, 270);
      ASSERT_TRUE((*a)->ReadFrame(x));
      (*b)->RenderFrame(engine, 480, 270);
      ASSERT_TRUE((*b)->ReadFrame(y));
      EXPECT_EQ((*a)->stats().drawnInWindow, depthBits >= 24);
      EXPECT_FALSE((*b)->stats().drawnInWindow);
      // The window's rows are stored the other way up, so a pixel whose
      // centre lies exactly on an edge may go to the other triangle: a few
      // pixels at edges differ, as many as drawing small meshes together
      // moves (fewer than 0.1 % more than 2 levels off).
      int off = 0;
      for (std::size_t i = 0; i < x.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(x.rgba[i + k] - y.rgba[i + k]));
        off += d > 2;
      }
      EXPECT_LT(off, 480 * 270 / 1000) << "at " << frame / 60.0 << " s";
      if (depthBits < 24) {
        EXPECT_EQ(DifferingBytes(x, y), 0) << "the same path: the same picture";
      }
    }
    // A picture smaller than the window is still drawn into the target.
    (*a)->SetInternalHeight(135);
    (*a)->RenderFrame(engine, 480, 270);
    EXPECT_FALSE((*a)->stats().drawnInWindow);
  }
}

// The low-resolution picture scaled up to the window without smoothing:
// every window pixel is the picture's pixel under its centre, whatever the
// scale, in GL and in GLES.
TEST(Upscale, EachWindowPixelIsThePictureTexelUnderItsCentre) {
  struct Case {
    bool gles;
    int width, height;
  };
  for (Case c : {Case{false, 960, 540}, Case{false, 1280, 720}, Case{true, 1280, 720}, Case{false, 1000, 563}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.gles ? " GLES" : " GL"));
    OffscreenGl gl(c.gles, c.width, c.height);
    ASSERT_TRUE(gl.ok()) << SDL_GetError();
    FacilityWalkApp walk;
    ASSERT_TRUE(walk.Load());
    Engine& engine = walk.engine;
    CaptureLog& log = walk.log;
    for (int frame = 0; frame < 60; ++frame) ASSERT_TRUE(engine.Frame(1.0f / 60));
    GlRendererOptions ro;
    ro.gles = c.gles;
    auto r = GlRenderer::Create(log, ro);
    ASSERT_TRUE(r);
    // The same picture at the size it is drawn (through the target, as the
    // window's depth buffer is too coarse to draw into), then scaled up.
    int ih = 270, iw = static_cast<int>(std::lround(270.0 * c.width / c.height));
    Bitmap small, large;
    (*r)->RenderFrame(engine, iw, ih);
    ASSERT_TRUE((*r)->ReadFrame(small));
    ASSERT_FALSE((*r)->stats().drawnInWindow);
    (*r)->RenderFrame(engine, c.width, c.height);
    ASSERT_TRUE((*r)->ReadFrame(large));
    ASSERT_EQ((*r)->stats().internalWidth, iw);
    // A centre exactly on the line between two texels may take either.
    auto same = [&](int x, int y, int sx, int sy) {
      const unsigned char* p = &large.rgba[static_cast<std::size_t>((y * c.width + x) * 4)];
      const unsigned char* q = &small.rgba[static_cast<std::size_t>((sy * iw + sx) * 4)];
      return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    };
    int lit = 0, wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        int sx = (2 * x + 1) * iw / (2 * c.width), sy = (2 * y + 1) * ih / (2 * c.height);
        bool onX = (2 * x + 1) * iw % (2 * c.width) == 0, onY = (2 * y + 1) * ih % (2 * c.height) == 0;
        wrong += !(same(x, y, sx, sy) || (onX && same(x, y, sx - 1, sy)) || (onY && same(x, y, sx, sy - 1)) ||
                   (onX && onY && same(x, y, sx - 1, sy - 1)));
        const unsigned char* q = &small.rgba[static_cast<std::size_t>((sy * iw + sx) * 4)];
        lit += q[0] + q[1] + q[2] > 30;
      }
    EXPECT_GT(lit, c.width * c.height / 20) << "next to nothing on screen to compare";
    EXPECT_EQ(wrong, 0);
  }
}

// A lamp casts no shadow, but a wall between it and an object keeps its
// light off that object: the floor on this side of a wall stays as dark as
// with the lamp off, and lights up once the wall is gone.
TEST(Lamps, AWallKeepsTheirLightOut) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {480, 270};
  auto scene = engine.NewScene("Wall");
  auto box = [&](const char* name, Vec3 pos, Vec3 size) {
    GameObject& o = scene->CreateObject(name);
    o.transform().SetPosition(pos);
    o.AddComponent<MeshShape>()->size = size;
    o.AddComponent<MeshRenderer>();
    return &o;
  };
  box("Near", {0, -0.1f, -3}, {6, 0.2f, 6});  // the floor on the camera's side, up to the wall
  box("Far", {0, -0.1f, 3}, {6, 0.2f, 6});
  GameObject* wall = box("Wall", {0, 1.5f, 0}, {6, 3, 0.1f});
  GameObject& cam = scene->CreateObject("Cam");
  cam.transform().SetPosition({0, 2.5f, -4});
  cam.transform().SetRotation(EulerToQuat({35, 0, 0}));
  cam.AddComponent<Camera>();
  GameObject& lamp = scene->CreateObject("Lamp");
  lamp.transform().SetPosition({0, 2.8f, 0.8f});
  auto* light = lamp.AddComponent<Light>();
  light->range = 6;
  light->intensity = 3;
  engine.SetScene(std::move(scene));
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  auto nearFloor = [&] {
    EXPECT_TRUE(engine.Frame(1.0f / 60));
    (*r)->RenderFrame(engine, 480, 270);
    Bitmap img;
    EXPECT_TRUE((*r)->ReadFrame(img));
    return MeanLuma(img, 200, 200, 60);  // the floor just before the wall
  };
  double walled = nearFloor();
  lamp.SetActive(false);
  double dark = nearFloor();
  lamp.SetActive(true);
  wall->SetActive(false);
  double open = nearFloor();
  EXPECT_NEAR(walled, dark, 1.0);
  EXPECT_GT(open, dark + 20);
}

TEST(WindowLoop, ScreenshotOptionParsing) {
  auto ok = ParseScreenshotAt("2.5:out/shot.png");
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(ok->seconds, 2.5);
  EXPECT_EQ(ok->file, "out/shot.png");
  for (const char* bad : {"shot.png", ":a.png", "2:", "x:a.png", "-1:a.png"}) EXPECT_FALSE(ParseScreenshotAt(bad)) << bad;
}

// The flashlight's battery drives the picture: at one bar the lit patch is
// darker and narrower than at five.
TEST(FlashlightBattery, OneBarGivesADarkerNarrowerLightThanFive) {
  OffscreenGl gl(false);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  CaptureLog& log = t.log;
  Engine& engine = t.engine;
  engine.screen = {1280, 720};
  ASSERT_TRUE(engine.LoadScene("LightingTest"));
  Scene& scene = *engine.scene();
  scene.Find("HUD")->SetActive(false);
  scene.Find("CameraCanvas")->SetActive(false);
  Light* light = nullptr;
  for (auto& o : scene.objects())
    if (o->name() == "Flashlight") light = o->GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  GameObject& holder = scene.CreateObject("Battery");
  auto* items = holder.AddComponent<ItemManager>();
  auto* script = holder.AddComponent<FlashlightScript>();
  script->flashlight = light;
  script->images.clear();
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  // Full: four bars and a battery spent for the fifth.
  script->battery = 4;
  items->battery = 1;
  script->BatteryUp();
  ASSERT_EQ(script->battery, 5);
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  struct Picture {
    double centre;
    int litColumns;  // along the middle row, columns brighter than a fixed level
  };
  auto take = [&](double level) {
    EXPECT_TRUE(engine.Frame(1.0f / 60));
    (*r)->RenderFrame(engine, 1280, 720);
    Bitmap img;
    EXPECT_TRUE((*r)->ReadFrame(img));
    Picture p{MeanLuma(img, 640 - 48, 360 - 48, 96), 0};
    for (int x = 0; x + 4 <= 1280; x += 4) p.litColumns += MeanLuma(img, x, 356, 4) > level;
    return p;
  };
  const Picture full = take(0);
  const double level = full.centre * 0.3;
  const Picture five = take(level);
  for (int i = 0; i < 4; ++i) script->BatteryDown();
  ASSERT_EQ(script->battery, 1);
  const Picture one = take(level);
  EXPECT_LT(one.centre, five.centre * 0.6) << "five bars " << five.centre << ", one bar " << one.centre;
  EXPECT_LT(one.litColumns, five.litColumns) << "five bars " << five.litColumns << ", one bar " << one.litColumns;
  EXPECT_GT(one.centre, 5) << "one bar still lights the way";
}

}  // namespace
}  // namespace ky
