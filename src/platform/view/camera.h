// A perspective camera: projection math only, so it works headless. Screen
// points are pixels with the origin bottom-left and y up; a world-to-screen
// point's z is its depth in front of the camera in world units (negative
// behind). The screen is the engine's current screen size.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace ky {

class ComponentRegistry;

enum class CameraClear : std::uint8_t { Color, Depth };  // scene values "color", "depth"

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 100;
  Color backgroundColor{0, 0, 0, 1};
  int depth = 0;  // cameras draw in increasing depth
  // "color" clears to backgroundColor first; "depth" draws over the cameras
  // before it (a second camera for the held item, say).
  CameraClear clearFlags = CameraClear::Color;
  int cullingMask = -1;  // bit n set: objects on layer n are drawn
  // The picture's finish: a grain that changes every frame, one speck per
  // picture pixel (0 none, 0.1 a strong one; it scales the colour, so black
  // stays black), and a darkening toward the corners (0 none, 1 black corners).
  float grain = 0;
  float vignette = 0;
  // A render texture name: the camera draws into it (targetWidth x
  // targetHeight) instead of the screen, and a RawImage whose texture has
  // the same name shows it (the inventory's turning item models).
  std::string targetTexture;
  int targetWidth = 256;
  int targetHeight = 256;

  // Pixel size of what the camera draws into (its target texture, else the
  // engine's screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Mat4 viewMatrix() const;        // world to camera space (+Z forward)
  Mat4 projectionMatrix() const;  // camera space to clip space (OpenGL depth range)

  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Screen point (pixels, z = depth in front) back to the world.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The ray from the camera through a screen point.
  Ray ScreenPointToRay(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene system that keeps the active cameras (the renderer's world):
// a camera joins it while it is active and enabled. Without one in the
// scene a camera is still good for its projection math.
class CameraSet : public SceneSystem {
 public:
  virtual void Add(Camera* camera) = 0;
  virtual void Remove(Camera* camera) = 0;
};

// Registers Camera (RegisterRenderComponents does it with the rest).
void RegisterCameraComponent(ComponentRegistry& registry);

}  // namespace ky
