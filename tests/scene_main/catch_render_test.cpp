// The game's picture as drawn, on Mesa's software renderer through SDL's
// offscreen driver: the creature's face covers the middle of the picture in
// the catch, and the camera's grain and vignette leave a dark frame dark.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/controls.h"
#include "platform/view/camera.h"
#include "testutil/offscreen_gl.h"

namespace ky {
namespace {

using test::OffscreenGl;

// Mean brightness (0-255) of a picture.
double MeanLuma(const Bitmap& img) {
  double sum = 0;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    sum += 0.299 * img.rgba[i] + 0.587 * img.rgba[i + 1] + 0.114 * img.rgba[i + 2];
  return sum / (static_cast<double>(img.rgba.size()) / 4);
}

// At every field of view the player may choose: the catch closes in to
// the same framing.
class CatchPicture : public testing::TestWithParam<float> {};

TEST_P(CatchPicture, TheFaceCoversTheMiddleOfThePicture) {
  OffscreenGl gl;
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  CaptureLog log;
  AppOptions options;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  options.memoryPrefs = true;
  options.lang = "ja";
  App app(log, options);
  Engine& engine = app.engine();
  engine.screen = {1280, 720};
  engine.random().Reseed(7);
  engine.Service<PrefsStore>()->SetFloat("fieldOfView", GetParam());
  ASSERT_TRUE(engine.LoadScene("MainScene"));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  Scene& sc = *engine.scene();
  auto frames = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) ASSERT_TRUE(engine.Frame(1.0f / 60));
  };
  // The opening skipped, the player crouched in the hall (the face must come
  // down to their eyes), the creature brought up close.
  for (int i = 0; i < 60 * 60 && PauseScript::instance->pause; ++i) {
    if (GameObject* skip = sc.Find("Story/Skip"); skip && skip->activeInHierarchy()) skip->GetComponent<Button>()->Press();
    ASSERT_TRUE(engine.Frame(1.0f / 60));
  }
  ASSERT_FALSE(PauseScript::instance->pause) << "the opening never ended";
  Camera& cam = *sc.Find("Player/Camera")->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(cam.fieldOfView, GetParam()) << "play is seen at the chosen field of view";
  sc.Find("Enemy")->GetComponent<Creature>()->huntGrace = 0;  // caught at once, not after the first hunt's grace
  sc.Find("Hud/GameUI/SitButton")->GetComponent<Button>()->Press();
  frames(0.5f);
  const Vec3 at = sc.Find("Level/Waypoints/P0")->transform().position();
  sc.Find("Player")->transform().SetPosition(at);
  ASSERT_TRUE(sc.Find("Enemy")->GetComponent<NavAgent>()->Warp(at + Vec3(2.5f, 0, 0)));
  for (int i = 0; i < 4 * 60 && !PauseScript::instance->pause; ++i) ASSERT_TRUE(engine.Frame(1.0f / 60));
  ASSERT_TRUE(PauseScript::instance->pause) << "never caught";
  frames(0.6f);  // the lunge is over, the black-out not begun

  // The middle of the picture with the creature's head and without it: the
  // face is what is there.
  auto middle = [&](Bitmap& img) {
    (*r)->RenderFrame(engine, 1280, 720);
    ASSERT_TRUE((*r)->ReadFrame(img));
  };
  Bitmap with, without;
  middle(with);
  GameObject* head = sc.Find("Enemy/Creature/Body/Torso/Neck/Look");
  ASSERT_NE(head, nullptr);
  head->SetActive(false);
  middle(without);
  head->SetActive(true);
  // The share of a centred box, `fifths` fifths of the picture across,
  // that the head covers, and the share of it that is lit.
  auto cover = [&](int fifths, double& litShare) {
    int changed = 0, total = 0, lit = 0;
    const int w = 1280 * fifths / 10, h = 720 * fifths / 10;
    for (int y = 360 - h; y < 360 + h; ++y)
      for (int x = 640 - w; x < 640 + w; ++x, ++total) {
        const std::size_t i = static_cast<std::size_t>((y * 1280 + x) * 4);
        int diff = 0, luma = 0;
        for (int k = 0; k < 3; ++k) {
          diff += std::abs(with.rgba[i + k] - without.rgba[i + k]);
          luma += with.rgba[i + k];
        }
        changed += diff > 24;
        lit += luma > 3 * 40;
      }
    litShare = static_cast<double>(lit) / total;
    return static_cast<double>(changed) / total;
  };
  double litCentre = 0, litWide = 0;
  const double centre = cover(1, litCentre), wide = cover(2, litWide);
  EXPECT_GT(centre, 0.6) << "the middle of the picture is not the creature's face";
  EXPECT_GT(wide, 0.4) << "the face does not fill the view";
  EXPECT_GT(litCentre, 0.42) << "the face is lost in the dark";
}

INSTANTIATE_TEST_SUITE_P(FieldsOfView, CatchPicture, testing::Values(60.f, 75.f, 90.f),
                         [](const testing::TestParamInfo<float>& p) { return std::to_string(static_cast<int>(p.param)); });

TEST(FinishPicture, GrainKeepsADarkFrameDarkAndTheVignetteDarkensTheCorners) {
  OffscreenGl gl;
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  CaptureLog log;
  AppOptions options;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  options.memoryPrefs = true;
  options.lang = "ja";
  App app(log, options);
  Engine& engine = app.engine();
  engine.screen = {1280, 720};
  engine.random().Reseed(7);
  ASSERT_TRUE(engine.LoadScene("MainScene"));
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  ASSERT_TRUE(r) << r.error();
  Scene& sc = *engine.scene();
  for (int i = 0; i < 60 * 60 && PauseScript::instance->pause; ++i) {
    if (GameObject* skip = sc.Find("Story/Skip"); skip && skip->activeInHierarchy()) skip->GetComponent<Button>()->Press();
    ASSERT_TRUE(engine.Frame(1.0f / 60));
  }
  // The hall by the dim lamps alone: a dark frame, the interface hidden.
  sc.Find("Player/Camera/Flashlight")->SetActive(false);
  sc.Find("Hud")->SetActive(false);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  Camera& cam = *sc.Find("Player/Camera")->GetComponent<Camera>();
  ASSERT_GT(cam.grain, 0.f) << "the game's camera has a grain";
  ASSERT_GT(cam.vignette, 0.f) << "and a vignette";
  const float grain = cam.grain, vignette = cam.vignette;
  auto draw = [&](float g, float v, Bitmap& img) {
    cam.grain = g;
    cam.vignette = v;
    (*r)->RenderFrame(engine, 1280, 720);
    ASSERT_TRUE((*r)->ReadFrame(img));
  };
  Bitmap plain, grained, vignetted;
  draw(0, 0, plain);
  draw(grain, 0, grained);
  draw(0, vignette, vignetted);
  const double base = MeanLuma(plain);
  ASSERT_LT(base, 40) << "not a dark frame";
  ASSERT_GT(base, 1) << "nothing lit to grain";
  int specks = 0;
  for (std::size_t i = 0; i < plain.rgba.size(); i += 4) specks += plain.rgba[i + 1] != grained.rgba[i + 1];
  EXPECT_GT(specks, static_cast<int>(plain.rgba.size() / 4 / 20)) << "no grain to see";
  EXPECT_LT(std::abs(MeanLuma(grained) - base), 0.02 * base + 0.5) << "the grain changes the frame's brightness";
  EXPECT_LE(MeanLuma(vignetted), base);

  // The corners darken more than the middle.
  auto box = [](const Bitmap& img, int x0, int y0) {
    double sum = 0;
    for (int y = y0; y < y0 + 80; ++y)
      for (int x = x0; x < x0 + 80; ++x) sum += img.rgba[static_cast<std::size_t>((y * 1280 + x) * 4 + 1)];
    return sum;
  };
  const double cornerPlain = box(plain, 0, 0) + box(plain, 1200, 640), middlePlain = box(plain, 600, 320);
  const double cornerVig = box(vignetted, 0, 0) + box(vignetted, 1200, 640), middleVig = box(vignetted, 600, 320);
  ASSERT_GT(cornerPlain, 0) << "the corners are black: nothing for the vignette to darken";
  // (Eight-bit steps round the darkest pixels back up: the share is less than the shader's.)
  EXPECT_LT(cornerVig / cornerPlain, 0.95);
  EXPECT_GT(middleVig, middlePlain * 0.97);
}

}  // namespace
}  // namespace ky
