// The light baker on a fixture of two rooms split by a 0.1 m wall, the
// probe lookup the shader repeats, the loader's checks of bad data, and the
// shipped light data against the level it was baked from.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "app_modules.h"
#include "light_bake.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "testutil/content_app.h"
#include "testutil/temp_dir.h"

namespace ky {
namespace {

float Luma(Vec3 e) { return 0.299f * e.x + 0.587f * e.y + 0.114f * e.z; }

struct Fixture : ContentApp {
  Result<BakedLight> Bake(int threads = 4) {
    auto loaded = LoadSceneFile(engine, std::string(KURAYAMI_TEST_DATA_DIR) + "/two_rooms.json");
    if (!loaded) return Error{loaded.error()};
    engine.SetScene(std::move(*loaded));
    if (Status s = engine.Frame(1.0f / 60); !s.ok()) return Error{s.error()};
    BakeOptions o;
    o.root = "TwoRooms";
    o.texel = 0.1f;
    o.threads = threads;
    return BakeScene(*engine.scene(), o);
  }
};

// The baked irradiance at a world point on a face of one of the fixture's
// boxes (none of them is turned).
Vec3 At(const BakedLight& d, const std::string& box, Vec3 center, int face, Vec3 world) {
  const BakedBox* b = d.Box("TwoRooms/" + box);
  if (!b) {
    ADD_FAILURE() << box << " was not baked";
    return Vec3(-1);
  }
  return d.SampleFace(*b, face, BoxFaceCoords(face, world - center, b->size));
}

constexpr int kUp = 2, kDown = 3, kEast = 0, kWest = 1;
const Vec3 kFloor(0, -0.1f, 0), kDivider(0, 1.5f, 0), kTable(-3, 0.4f, -1);

class TwoRooms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Fixture f;
    auto b = f.Bake();
    ASSERT_TRUE(b) << b.error();
    baked_ = new BakedLight(std::move(*b));
  }
  static void TearDownTestSuite() {
    delete baked_;
    baked_ = nullptr;
  }
  static BakedLight* baked_;
};
BakedLight* TwoRooms::baked_ = nullptr;

TEST_F(TwoRooms, TheLampLightsItsSideAndNothingCrossesTheWall) {
  const BakedLight& d = *baked_;
  const float ambient = 0.02f;
  // Under the lamp, and on the wall's lit face.
  EXPECT_GT(Luma(At(d, "Floor", kFloor, kUp, {-2, 0, 0})), 0.3f);
  EXPECT_GT(Luma(At(d, "Divider", kDivider, kWest, {-0.05f, 1.5f, 0})), 0.15f);
  // 10 cm from the wall on each side of it: bright on the lamp's side, no
  // more than the ambient light on the other, nor on the wall's far face.
  EXPECT_GT(Luma(At(d, "Floor", kFloor, kUp, {-0.15f, 0, 0})), 0.1f);
  for (Vec3 p : {Vec3(0.15f, 0, 0), Vec3(2, 0, 0), Vec3(3.9f, 0, 1.9f)})
    EXPECT_LE(Luma(At(d, "Floor", kFloor, kUp, p)), ambient * 1.05f) << p.x << ", " << p.z;
  EXPECT_LE(Luma(At(d, "Divider", kDivider, kEast, {0.05f, 1.5f, 0})), ambient * 1.05f);
  EXPECT_LE(Luma(At(d, "Divider", kDivider, kEast, {0.05f, 0.05f, 1.9f})), ambient * 1.05f);
}

TEST_F(TwoRooms, OccludedPlacesAreDarkerThanOpenOnes) {
  const BakedLight& d = *baked_;
  // Under the table and in the open, as far from the lamp.
  float under = Luma(At(d, "Floor", kFloor, kUp, {-3, 0, -1})), open = Luma(At(d, "Floor", kFloor, kUp, {-1, 0, -1}));
  EXPECT_LT(under, 0.5f * open);
  // The dark room has the ambient light alone: its corner has less of it
  // than the middle of its floor.
  float corner = Luma(At(d, "Floor", kFloor, kUp, {3.95f, 0, 1.95f})), middle = Luma(At(d, "Floor", kFloor, kUp, {2, 0, 0}));
  EXPECT_LT(corner, 0.85f * middle);
  EXPECT_GT(middle, 0.0f);
}

// A prop's solid box with no renderer (a model draws it) has no texels of
// its own, yet shades the floor under it as the table does.
TEST_F(TwoRooms, AnUndrawnPropBoxShadesButIsNotBaked) {
  const BakedLight& d = *baked_;
  EXPECT_EQ(d.Box("TwoRooms/Shelf"), nullptr);
  float under = Luma(At(d, "Floor", kFloor, kUp, {-3.2f, 0, 1.3f}));
  float open = Luma(At(d, "Floor", kFloor, kUp, {-0.8f, 0, -1.3f}));
  EXPECT_LT(under, 0.5f * open);
}

TEST_F(TwoRooms, BouncedLightReachesWhatTheLampDoesNotSee) {
  const BakedLight& d = *baked_;
  // The table's underside faces away from the lamp: all it gets is the
  // ambient and the light the lit floor throws back.
  float underside = Luma(At(d, "Table", kTable, kDown, {-3, 0.35f, -1}));
  EXPECT_GT(underside, 0.02f * 1.5f);
}

TEST_F(TwoRooms, WhatMovesIsLeftToTheProbesAndTheProbesSeeTheLamp) {
  const BakedLight& d = *baked_;
  EXPECT_EQ(d.Box("TwoRooms/Crate"), nullptr);
  ASSERT_EQ(d.lamps.size(), 1u);
  EXPECT_EQ(d.lamps[0].path, "TwoRooms/Lamp");
  // A surface facing up in the lit room, and in the dark room.
  EXPECT_GT(Luma(d.SampleProbes({-2, 1, 0}, {0, 1, 0})), 0.1f);
  EXPECT_LT(Luma(d.SampleProbes({2, 1, 0}, {0, 1, 0})), 0.03f);
  // Facing the lamp is brighter than facing away from it.
  EXPECT_GT(Luma(d.SampleProbes({-3, 1, 0}, {1, 0, 0})), 2 * Luma(d.SampleProbes({-3, 1, 0}, {-1, 0, 0})));
}

TEST_F(TwoRooms, TheSameBakeWhateverTheNumberOfThreads) {
  Fixture f;
  auto one = f.Bake(1);
  ASSERT_TRUE(one) << one.error();
  EXPECT_TRUE(one->atlas == baked_->atlas);
  EXPECT_TRUE(one->probes == baked_->probes);
}

// A grid of 2 x 2 x 2 probes one metre apart: facing +y the irradiance is 0
// at x = 0 and 1 at x = 1; facing -y 0.25 everywhere, facing +x 0.5.
BakedLight ProbeGrid() {
  BakedLight d;
  d.range = 4;
  d.probeOrigin = Vec3(0);
  d.probeSpacing = Vec3(1);
  d.probeCount = {2, 2, 2};
  d.probes.assign(2 * 2 * 2 * 6 * 4, 255);
  for (int dir = 0; dir < 6; ++dir)
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          float e = dir == 2 ? static_cast<float>(i) : dir == 3 ? 0.25f : dir == 0 ? 0.5f : 0.0f;
          std::size_t at = static_cast<std::size_t>((((dir * 2 + k) * 2 + j) * 2 + i) * 4);
          for (int c = 0; c < 3; ++c) d.probes[at + static_cast<std::size_t>(c)] = EncodeIrradiance(e, d.range);
        }
  return d;
}

TEST(Probes, SampledAsTheShaderDoes) {
  const BakedLight d = ProbeGrid();
  const float s = 0.70710678f;
  struct Case {
    const char* what;
    Vec3 p, n;
    float want;
  } cases[] = {
      {"on a probe, facing up", {0, 0, 0}, {0, 1, 0}, 0.0f},
      {"on the bright probe", {1, 1, 1}, {0, 1, 0}, 1.0f},
      // Filtered before decoding, as the GPU filters the stored values.
      {"half way", {0.5f, 0.3f, 0.7f}, {0, 1, 0}, 4 * 0.25f * 0.25f * 1.0f},
      {"beyond the grid: its edge", {7, -3, 0.5f}, {0, 1, 0}, 1.0f},
      {"before the grid: its edge", {-2, 0.5f, 9}, {0, 1, 0}, 0.0f},
      {"facing down", {1, 0, 0}, {0, -1, 0}, 0.25f},
      {"facing -x: dark", {0.5f, 0.5f, 0.5f}, {-1, 0, 0}, 0.0f},
      {"between up and +x", {1, 0, 0}, {s, s, 0}, 0.5f * 0.5f + 0.5f * 1.0f},
      {"a normal not of unit length", {1, 0, 0}, {0, 3, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    Vec3 e = d.SampleProbes(c.p, c.n);
    EXPECT_NEAR(e.x, c.want, 0.02f) << c.what;
    EXPECT_EQ(e.x, e.z) << c.what;
  }
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void WriteAll(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The shipped level's light in a content folder of its own, spoilt one way
// per case: each is refused with the file and the field named.
TEST(LightData, BadDataIsRefusedNamingFileAndField) {
  const std::filesystem::path content = KURAYAMI_CONTENT_DIR;
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
    std::vector<std::string> said;
  } cases[] = {
      {"the atlas cut short",
       [](const std::filesystem::path& c) { WriteAll(c / "light/Level.png", ReadAll(c / "light/Level.png").substr(0, 200)); },
       {"Level.png", "not a readable PNG"}},
      {"the probes missing", [](const std::filesystem::path& c) { std::filesystem::remove(c / "light/Level_probes.png"); },
       {"Level_probes.png", "cannot be read"}},
      {"the atlas of another size",
       [](const std::filesystem::path& c) {
         std::string j = ReadAll(c / "light/Level.json");
         auto at = j.find("\"height\":");
         j.replace(at, j.find_first_of(",}", at) - at, "\"height\":1000");
         WriteAll(c / "light/Level.json", j);
       },
       {"Level.png", "atlas.width/height"}},
      {"the level changed since the bake",
       [](const std::filesystem::path& c) { WriteAll(c / "scenes/MainScene/level.json", ReadAll(c / "scenes/MainScene/level.json") + " "); },
       {"Level.json", "levelHash", "bake the light again"}},
      {"the table cut short",
       [](const std::filesystem::path& c) {
         std::string j = ReadAll(c / "light/Level.json");
         WriteAll(c / "light/Level.json", j.substr(0, j.size() / 2));
       },
       {"Level.json", "not a JSON object"}},
      {"a face outside the atlas",
       [](const std::filesystem::path& c) {
         std::string j = ReadAll(c / "light/Level.json");
         auto at = j.find("\"faces\":");
         at = j.find('[', j.find('[', at) + 1);
         j.replace(at, j.find(']', at) + 1 - at, "[5000,0,4,4]");
         WriteAll(c / "light/Level.json", j);
       },
       {"Level.json", "boxes[0].faces[0]", "outside the atlas"}},
      {"a field missing",
       [](const std::filesystem::path& c) {
         std::string j = ReadAll(c / "light/Level.json");
         auto at = j.find("\"range\":");
         j.replace(at, std::string("\"range\":").size(), "\"rang\":");
         WriteAll(c / "light/Level.json", j);
       },
       {"Level.json", "field 'range': missing"}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "light");
    std::filesystem::create_directories(dir.path() / "scenes/MainScene");
    for (const char* f : {"Level.json", "Level.png", "Level_probes.png"})
      std::filesystem::copy_file(content / "light" / f, dir.path() / "light" / f);
    std::filesystem::copy_file(content / "scenes/MainScene/level.json", dir.path() / "scenes/MainScene/level.json");
    ASSERT_TRUE(LoadBakedLight(dir.path(), "Level")) << "unspoilt, for " << c.what;
    c.spoil(dir.path());
    auto r = LoadBakedLight(dir.path(), "Level");
    ASSERT_FALSE(r) << c.what;
    for (const std::string& s : c.said) EXPECT_NE(r.error().find(s), std::string::npos) << c.what << ": " << r.error();
  }
}

// The committed light is baked from the level as it is now: a level changed
// without `make light` fails here (and the game would fall back to its
// real-time lamps).
TEST(LightData, TheShippedLightIsBakedFromTheLevelAsItIs) {
  // The benchmarks' room keeps its scene and its light under bench/content.
  for (auto [content, name] : {std::pair{std::filesystem::path(KURAYAMI_CONTENT_DIR), "Level"},
                               std::pair{std::filesystem::path(KURAYAMI_SOURCE_DIR) / "bench" / "content", "BenchRoom"}}) {
    auto r = LoadBakedLight(content, name);
    ASSERT_TRUE(r) << r.error() << "\nbake it again with `make light` and commit its light folder";
    EXPECT_FALSE(r->boxes.empty()) << name;
  }
  // The facility's lamps that give each room its colour are among the baked.
  auto level = LoadBakedLight(KURAYAMI_CONTENT_DIR, "Level");
  ASSERT_TRUE(level);
  for (const char* lamp : {"Hall/ExitGlow", "Hall/DeskLamp", "DormEast/NightLight", "DormWest/NightLight", "Kitchen/Tube",
                           "Storage/EmergencyLamp", "Lounge/VendingLight"}) {
    bool found = false;
    for (const BakedLamp& l : level->lamps) found = found || l.path == std::string("Level/Rooms/") + lamp;
    EXPECT_TRUE(found) << lamp;
  }
}

}  // namespace
}  // namespace ky
