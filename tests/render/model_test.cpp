// The glTF loader: a table of small files (made by data/models/make_fixtures.py)
// that either load whole or fail with the file's name and the fault, and
// what a good file turns into (mirrored into the world's frame, its skin,
// its clips sampled between their keys).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/model.h"

namespace ky {
namespace {

std::string Fixture(const std::string& name) { return std::string(KURAYAMI_TEST_DATA_DIR) + "/models/" + name; }

struct LoadCase {
  const char* file;
  const char* error;  // nullptr: loads
};

TEST(ModelLoad, EachFileLoadsWholeOrNamesItsFault) {
  const LoadCase cases[] = {
      {"valid.glb", nullptr},
      {"truncated.glb", "truncated.glb"},
      {"bad_indices.glb", "index 99 is past its 6 vertices"},
      {"too_many_joints.glb", "65 joints; at most 64"},
      {"missing_texture.glb", "picture 'gone.png' is missing"},
      {"no_such_file.glb", "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto m = LoadModel(Fixture(c.file));
    if (!c.error) {
      ASSERT_TRUE(m.ok()) << m.error();
      continue;
    }
    ASSERT_FALSE(m.ok());
    EXPECT_NE(m.error().find(c.file), std::string::npos) << m.error();
    EXPECT_NE(m.error().find(c.error), std::string::npos) << m.error();
  }
}

TEST(ModelLoad, ValidStripCarriesEveryAttributeMirroredIntoTheWorld) {
  auto r = LoadModel(Fixture("valid.glb"));
  ASSERT_TRUE(r.ok()) << r.error();
  const Model& m = **r;
  ASSERT_EQ(m.parts.size(), 1u);
  const MeshData& d = m.parts[0].mesh;
  ASSERT_EQ(d.positions.size(), 6u);
  EXPECT_EQ(d.normals.size(), 6u);
  EXPECT_EQ(d.tangents.size(), 6u);
  EXPECT_EQ(d.uvs.size(), 6u);
  EXPECT_EQ(d.uvs2.size(), 6u);
  EXPECT_EQ(d.triangleCount(), 4u);
  // glTF's +X is the world's -X.
  EXPECT_FLOAT_EQ(d.positions[0].x, 0.5f);
  EXPECT_FLOAT_EQ(d.tangents[0].x, -1.0f);
  EXPECT_FLOAT_EQ(d.tangents[0].w, -1.0f);
  // The front still faces +Z: counter-clockwise seen from +Z in the
  // left-handed world means the triangle's normal by (b-a)x(c-a) points -Z
  // in right-handed arithmetic.
  Vec3 a = d.positions[d.indices[0]], b = d.positions[d.indices[1]], c = d.positions[d.indices[2]];
  EXPECT_LT(glm::cross(b - a, c - a).z, 0.0f);
  // Texture coordinates as the file has them (the picture's top row at 0).
  EXPECT_FLOAT_EQ(d.uvs[0].y, 1.0f);
  EXPECT_FLOAT_EQ(d.uvs[4].y, 0.0f);

  ASSERT_EQ(m.joints.size(), 2u);
  EXPECT_EQ(m.joints[1].path, "Root/Tip");
  EXPECT_EQ(m.joints[1].parent, 0);
  EXPECT_NEAR(m.joints[1].inverseBind[3].y, -1.0f, 1e-6f);
  EXPECT_EQ(d.joints[2][1], 1);
  EXPECT_FLOAT_EQ(d.weights[2].y, 0.5f);

  ASSERT_EQ(m.materials.size(), 1u);
  EXPECT_FLOAT_EQ(m.materials[0].roughness, 0.7f);
  EXPECT_FLOAT_EQ(m.materials[0].emissive.r, 0.1f);
  ASSERT_GE(m.materials[0].baseColorImage, 0);
  const Bitmap& img = m.images[static_cast<std::size_t>(m.materials[0].baseColorImage)];
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.rgba[0], 200);
}

TEST(ModelClip, SamplesMatchTheKeysAndLieBetweenThem) {
  auto r = LoadModel(Fixture("valid.glb"));
  ASSERT_TRUE(r.ok()) << r.error();
  const Model& m = **r;
  int clip = m.FindClip("Bend");
  ASSERT_GE(clip, 0);
  const ModelClip& c = m.clips[static_cast<std::size_t>(clip)];
  EXPECT_FLOAT_EQ(c.length, 1.0f);
  ASSERT_EQ(c.channels.size(), 2u);
  const ModelChannel& turn = c.channels[0];
  const ModelChannel& jump = c.channels[1];
  auto angleZ = [&](float t) {
    Vec4 q = turn.Sample(t);
    return glm::degrees(2 * std::atan2(q.z, q.w));
  };
  // A quarter turn about glTF's +Z is one about the world's -Z.
  struct {
    float time, degrees;
  } keys[] = {{-1, 0}, {0, 0}, {0.5f, -45}, {1, -90}, {3, -90}};
  for (auto k : keys) EXPECT_NEAR(angleZ(k.time), k.degrees, 1e-3f) << "at " << k.time;
  // Step keys hold: still home just before the jump, mirrored after it.
  EXPECT_FLOAT_EQ(jump.Sample(0.49f).x, 0.0f);
  EXPECT_FLOAT_EQ(jump.Sample(0.5f).x, -1.0f);
  EXPECT_FLOAT_EQ(jump.Sample(0.9f).x, -1.0f);
}

}  // namespace
}  // namespace ky
