/*
 * Pins down the conventions of the math helpers and transforms by comparing results with values
 * worked out by hand: angles in degrees, +Z forward, +X right, and a positive X angle looking
 * down. The plain tests cover quaternions and vectors alone. The fixture's tests carry the same
 * conventions through parent and child objects, in a scene that is never activated, so no frame
 * runs.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace ky {
namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
  Vec3 in;
  Vec3 readBack;
};

TEST(Math, EulerReadBackIsInZeroTo360) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{30, 0, 0}, {30, 0, 0}},       {{-30, 0, 0}, {330, 0, 0}},
      {{0, 90, 0}, {0, 90, 0}},       {{0, -90, 0}, {0, 270, 0}},     {{0, 450, 0}, {0, 90, 0}},
      {{10, 20, 30}, {10, 20, 30}},   {{350, 200, 5}, {350, 200, 5}}, {{0, 0, -45}, {0, 0, 315}},
      {{89, 45, 0}, {89, 45, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Vec3 e = QuatToEuler(EulerToQuat(c.in));
    ExpectVec(e, c.readBack, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      // The tolerance above would accept -0.001 for 0; these bounds do not.
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
  }
}

TEST(Math, EulerAppliesZThenXThenY) {
  Vec3 d{20, 30, 40};
  // The rightmost factor acts on a vector first, so this product rolls about Z, then pitches about
  // X, then yaws about Y.
  Quat q = AngleAxis(30, kUp) * AngleAxis(20, kRight) * AngleAxis(40, kForward);
  Quat e = EulerToQuat(d);
  // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as 1.
  EXPECT_NEAR(std::abs(glm::dot(q, e)), 1.0f, 1e-6f);
}

struct DirCase {
  const char* what;
  Vec3 euler;
  Vec3 forward;
};

TEST(Math, PositiveXLooksDownAndPositiveYTurnsRight) {
  const float s = std::sqrt(0.5f);
  // In the last case the pitch of 45 gives (0, -s, s), then the yaw of 90 turns its z part onto x,
  // giving (s, -s, 0).
  const DirCase cases[] = {
      {"identity", {0, 0, 0}, {0, 0, 1}},
      {"x +90 looks straight down", {90, 0, 0}, {0, -1, 0}},
      {"x +45 looks down", {45, 0, 0}, {0, -s, s}},
      {"x -45 looks up", {-45, 0, 0}, {0, s, s}},
      {"y +90 faces right", {0, 90, 0}, {1, 0, 0}},
      {"y -90 faces left", {0, -90, 0}, {-1, 0, 0}},
      {"y 180 faces back", {0, 180, 0}, {0, 0, -1}},
      {"down then right", {45, 90, 0}, {s, -s, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectVec(EulerToQuat(c.euler) * kForward, c.forward);
  }
  ExpectVec(EulerToQuat({0, 90, 0}) * kRight, {0, 0, -1});
}

TEST(Math, LookRotationFacesTheDirectionWithUpKept) {
  // The last direction is almost straight down but keeps a small z part, so it still has a heading
  // to take the right axis from.
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, -1, 0.5f}, {0, -1, 0.001f}};
  for (Vec3 d : dirs) {
    Quat q = LookRotation(d);
    ExpectVec(q * kForward, glm::normalize(d));
    // Right stays horizontal: no roll.
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-4f);
  }
  ExpectVec(QuatToEuler(LookRotation({1, 0, 0})), {0, 90, 0}, 1e-3f);
  // A zero vector has no direction to face and gives the identity.
  Quat id = LookRotation({0, 0, 0});
  EXPECT_FLOAT_EQ(id.w, 1.0f);
}

TEST(Math, AngleAndNormalizeEdges) {
  EXPECT_NEAR(AngleBetween(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(AngleBetween(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-4f);
  // Vectors of zero or nearly zero length have no direction: the angle is 0 and the normalized
  // vector is zero, rather than NaN or a blown-up value.
  EXPECT_EQ(AngleBetween(Vec3(0), Vec3(1, 0, 0)), 0.0f);
  EXPECT_EQ(AngleBetween(Vec3(1e-8f, 0, 0), Vec3(1e-8f, 0, 0)), 0.0f);
  EXPECT_EQ(Normalized(Vec3(1e-6f, 0, 0)), Vec3(0));
  ExpectVec(Normalized(Vec3(0, 3, 4)), {0, 0.6f, 0.8f});
}

class TransformTest : public testing::Test {
 protected:
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
  // Declared after the engine that makes it, so it is destroyed first.
  std::unique_ptr<Scene> scene = engine.NewScene("T");
};

TEST_F(TransformTest, ChildWorldFollowsParent) {
  GameObject& parent = scene->CreateObject("Parent");
  GameObject& child = scene->CreateObject("Child", &parent);
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // Parent faces +X; one unit forward in its space, scaled by 2.
  ExpectVec(child.transform().position(), {12, 0, 0});
  ExpectVec(child.transform().forward(), {1, 0, 0});
  ExpectVec(child.transform().eulerAngles(), {0, 90, 0}, 1e-3f);
  // The world offset of 2 along X turns back to +Z and is halved by the scale.
  ExpectVec(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

  // Four units up in the world are two in the space of a parent scaled by 2.
  child.transform().SetPosition({10, 4, 0});
  ExpectVec(child.transform().localPosition(), {0, 2, 0});
  // Facing +Z under a parent turned by 90 takes a local turn of -90, read back as 270.
  child.transform().SetRotation(EulerToQuat({0, 0, 0}));
  ExpectVec(child.transform().localEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformTest, ReparentKeepsWorldPlacement) {
  GameObject& a = scene->CreateObject("A");
  GameObject& b = scene->CreateObject("B");
  a.transform().SetLocalPosition({1, 2, 3});
  a.transform().SetLocalEulerAngles({0, 45, 0});
  b.transform().SetLocalPosition({5, 0, 0});
  b.SetParent(&a);
  ExpectVec(b.transform().position(), {5, 0, 0});
  EXPECT_EQ(a.childCount(), 1u);
  EXPECT_EQ(a.child(0), &b);
  EXPECT_EQ(a.FindChild("B"), &b);
  EXPECT_EQ(scene->Find("A/B"), &b);
  EXPECT_EQ(b.path(), "A/B");
  b.SetParent(nullptr, false);
  // Without a parent, local and world positions coincide.
  ExpectVec(b.transform().position(), b.transform().localPosition());
}

}  // namespace
}  // namespace ky
