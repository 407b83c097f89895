// The lit shader's baked paths on the two-room fixture: the level's boxes
// lit from the atlas and the flashlight, what moves lit by the probes, the
// picture held against a frozen one; and light data that does not load
// leaving the real-time lamps as they were, with one warning.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>

#include "app_modules.h"
#include "light_bake.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image_io.h"
#include "platform/scene/scene_loader.h"
#include "testutil/offscreen_gl.h"
#include "testutil/temp_dir.h"

namespace ky {
namespace {

constexpr int kW = 480, kH = 270;

// A content folder holding the shipped shaders, the fixture as a scene and
// the fixture's light, baked here.
struct BakedContent {
  test::TempDir dir;
  std::filesystem::path root = dir.path();

  ::testing::AssertionResult Make() {
    std::filesystem::create_directory_symlink(std::filesystem::absolute(DefaultShaderDir()), root / "shaders");
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::copy_file(std::string(KURAYAMI_TEST_DATA_DIR) + "/two_rooms.json", root / "scenes/two_rooms.json");
    CaptureLog log;
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    App app(log, o);
    auto loaded = LoadSceneFile(app.engine(), root / "scenes/two_rooms.json");
    if (!loaded) return ::testing::AssertionFailure() << loaded.error();
    app.engine().SetScene(std::move(*loaded));
    if (!app.engine().Frame(1.0f / 60)) return ::testing::AssertionFailure() << "first frame";
    BakeOptions bo;
    bo.root = "TwoRooms";
    bo.texel = 0.1f;
    auto baked = BakeScene(*app.engine().scene(), bo);
    if (!baked) return ::testing::AssertionFailure() << baked.error();
    baked->level = "scenes/two_rooms.json";
    baked->levelHash = HashFile(root / baked->level);
    if (Status s = WriteBakedLight(*baked, root / "light", "TwoRooms"); !s)
      return ::testing::AssertionFailure() << s.error();
    return ::testing::AssertionSuccess();
  }
};

// The fixture drawn by a renderer whose shaders (and so light) come from
// `content`, after `frames` frames.
struct Picture {
  CaptureLog log;
  Bitmap frame;
  RenderStats stats;
};
::testing::AssertionResult Draw(const std::filesystem::path& shaders, Picture& out, int frames = 3) {
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  App app(out.log, o);
  Engine& engine = app.engine();
  engine.screen = {kW, kH};
  auto loaded = LoadSceneFile(engine, std::string(KURAYAMI_TEST_DATA_DIR) + "/two_rooms.json");
  if (!loaded) return ::testing::AssertionFailure() << loaded.error();
  engine.SetScene(std::move(*loaded));
  GlRendererOptions ro;
  ro.shaderDir = shaders.string();
  auto r = GlRenderer::Create(out.log, ro);
  if (!r) return ::testing::AssertionFailure() << r.error();
  for (int i = 0; i < frames; ++i) {
    if (!engine.Frame(1.0f / 60)) return ::testing::AssertionFailure() << "frame " << i;
    (*r)->RenderFrame(engine, kW, kH);
  }
  (*r)->ReadFrame(out.frame);
  out.stats = (*r)->stats();
  if (const char* dir = std::getenv("KURAYAMI_TEST_PICTURES"))
    (void)WritePng(std::string(dir) + "/two_rooms_" + std::to_string(out.stats.lights) + "_lights.png", out.frame);
  return ::testing::AssertionSuccess();
}

int Warnings(const CaptureLog& log) {
  int n = 0;
  for (const auto& l : log.lines) n += l.find("baked light") != std::string::npos;
  return n;
}

TEST(BakedLightPicture, MatchesTheFrozenPicture) {
  test::OffscreenGl gl(false, kW, kH);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  BakedContent content;
  ASSERT_TRUE(content.Make());
  Picture baked, live;
  ASSERT_TRUE(Draw(content.root / "shaders", baked));
  ASSERT_TRUE(Draw(DefaultShaderDir(), live));
  // Baked: the lamp is in the atlas and the probes, the flashlight alone is
  // drawn live; without light data both are.
  EXPECT_EQ(baked.stats.lights, 1);
  EXPECT_EQ(live.stats.lights, 2);
  EXPECT_EQ(Warnings(baked.log), 0);

  int w = 0, h = 0, n = 0;
  std::string ref = std::string(KURAYAMI_TEST_DATA_DIR) + "/two_rooms_baked.png";
  unsigned char* frozen = stbi_load(ref.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(frozen) << ref;
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  double sum = 0;
  int off = 0, changed = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kW * kH); ++i) {
    int d = 0, dl = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      d = std::max(d, std::abs(baked.frame.rgba[i * 4 + k] - frozen[i * 4 + k]));
      dl = std::max(dl, std::abs(live.frame.rgba[i * 4 + k] - frozen[i * 4 + k]));
    }
    sum += d;
    off += d > 12;
    changed += dl > 12;
  }
  stbi_image_free(frozen);
  EXPECT_LT(sum / (kW * kH), 1.0) << "mean difference per pixel";
  EXPECT_LT(off, kW * kH / 200) << "pixels more than 12 levels off";
  // The frozen picture is not the real-time one: missing baked light, or
  // light read from the wrong texels, would not pass the lines above.
  EXPECT_GT(changed, kW * kH / 20);
}

TEST(BakedLightPicture, BadDataLeavesTheRealTimeLampsWithOneWarning) {
  test::OffscreenGl gl(false, kW, kH);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  Picture live;
  ASSERT_TRUE(Draw(DefaultShaderDir(), live));
  struct Case {
    const char* what;
    void (*spoil)(const std::filesystem::path& light);
  } cases[] = {
      {"the atlas cut short",
       [](const std::filesystem::path& l) { std::filesystem::resize_file(l / "TwoRooms.png", 100); }},
      {"the probes of another size",
       [](const std::filesystem::path& l) {
         std::filesystem::copy_file(l / "TwoRooms.png", l / "TwoRooms_probes.png",
                                    std::filesystem::copy_options::overwrite_existing);
       }},
      {"the level changed since the bake",
       [](const std::filesystem::path& l) { std::ofstream(l.parent_path() / "scenes/two_rooms.json", std::ios::app) << " "; }},
  };
  for (const Case& c : cases) {
    BakedContent content;
    ASSERT_TRUE(content.Make());
    c.spoil(content.root / "light");
    Picture p;
    ASSERT_TRUE(Draw(content.root / "shaders", p, 5)) << c.what;
    EXPECT_EQ(Warnings(p.log), 1) << c.what;
    EXPECT_EQ(p.stats.lights, live.stats.lights) << c.what;
    EXPECT_TRUE(p.frame.rgba == live.frame.rgba) << c.what << ": not the real-time picture";
  }
}

}  // namespace
}  // namespace ky
