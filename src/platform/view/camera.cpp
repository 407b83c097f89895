/*
 * Converts points between the world and pixels for a left-handed perspective camera, and registers
 * the camera's fields. Both directions use the same pixel size, aspect and field of view, so
 * ScreenToWorldPoint undoes WorldToScreenPoint for points in front. While enabled, the camera is
 * listed in the scene's CameraSet if there is one.
 */
#include "platform/view/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/choice_field.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ky {

namespace {
constexpr const char* kCameraClearNames[] = {"color", "depth"};
}  // namespace

template <>
struct FieldTraits<CameraClear> {
  static const char* Name() { return "clear flags"; }
  static std::string Read(const FieldSource& s, CameraClear& out) { return ReadChoice(s, out, kCameraClearNames); }
};

int Camera::pixelWidth() const { return targetTexture.empty() ? engine().screen.width : targetWidth; }
int Camera::pixelHeight() const { return targetTexture.empty() ? engine().screen.height : targetHeight; }
float Camera::aspect() const {
  // A height of zero gives a square aspect instead of a division by zero.
  return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is left out, so view-space depth stays in world units even under a scaled parent.
  Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec4 view = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * view;
  // w equals the view depth here. It is zero in the camera's own plane, and negative behind it,
  // where x and y come out mirrored; callers should check the returned z.
  float w = clip.w != 0 ? clip.w : 1e-6f;
  Vec2 ndc(clip.x / w, clip.y / w);
  // Maps -1..1 to pixels: 0.5 on a width of 800 gives 0.75 * 800 = 600.
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  float nx = s.x / static_cast<float>(pixelWidth()) * 2 - 1;
  float ny = s.y / static_cast<float>(pixelHeight()) * 2 - 1;
  // Half the view's height at depth z is z * tanHalf; at 90 degrees and depth 10, the top edge
  // lies 10 units up.
  Vec3 local(nx * tanHalf * aspect() * s.z, ny * tanHalf * s.z, s.z);
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
  // Any positive depth gives the same direction, so 1 will do.
  Vec3 p = ScreenToWorldPoint(Vec3(s, 1));
  Vec3 o = transform().position();
  return {o, Normalized(p - o)};
}

void Camera::OnEnable() {
  if (auto* set = scene().GetSystem<CameraSet>()) set->Add(this);
}

void Camera::OnDisable() {
  if (auto* set = scene().GetSystem<CameraSet>()) set->Remove(this);
}

void RegisterCameraComponent(ComponentRegistry& r) {
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("targetWidth", &Camera::targetWidth)
      .Field("targetHeight", &Camera::targetHeight)
      .Field("grain", &Camera::grain)
      .Field("vignette", &Camera::vignette)
      .Animatable("fieldOfView", &Camera::fieldOfView);
}

}  // namespace ky
