// The per-scene list of what the renderer draws: renderers, lights, cameras
// and settings register here while they are active and enabled, so drawing
// never walks the whole object tree. Also holds the scene's debug lines.
#pragma once
#include <vector>

#include "platform/core/debug_line.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/view/camera.h"

namespace ky {

class MeshRenderer;
class Light;
class RenderSettings;

// A debug line with the clock time after which it goes.
struct TimedDebugLine {
  DebugLine line;
  double expires;
};

class RenderWorld final : public CameraSet {
 public:
  explicit RenderWorld(Scene& scene) : scene_(scene) {}

  // Draws a segment from a to b (world space) for `seconds` (0: this frame).
  void DrawLine(Vec3 a, Vec3 b, Color color, float seconds = 0);
  // Draws the edges of an axis-aligned box.
  void DrawBox(Vec3 center, Vec3 size, Color color, float seconds = 0);
  const std::vector<TimedDebugLine>& lines() const { return lines_; }

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  // Active cameras, in increasing depth (ties: the order they were enabled).
  const std::vector<Camera*>& cameras();
  // The first active settings, or nullptr.
  RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

  // Registration, called by the components as they are enabled and disabled.
  void Add(MeshRenderer* r) { renderers_.push_back(r); }
  void Remove(MeshRenderer* r);
  void Add(Light* l) { lights_.push_back(l); }
  void Remove(Light* l);
  void Add(Camera* c) override;
  void Remove(Camera* c) override;
  void Add(RenderSettings* s) { settings_.push_back(s); }
  void Remove(RenderSettings* s);

  // Drops the debug lines whose time is up.
  void BeforeFrame(float dt) override;

  // The render world of the component's scene, or nullptr when the render
  // module is not installed.
  static RenderWorld* Of(const Scene& scene) { return scene.GetSystem<RenderWorld>(); }

 private:
  Scene& scene_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::vector<RenderSettings*> settings_;
  std::vector<TimedDebugLine> lines_;
};

}  // namespace ky
