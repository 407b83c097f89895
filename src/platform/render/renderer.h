// The renderer service: draws the engine's current scene (every active
// camera, in depth order) and composes the final frame. Chosen once at
// start-up: the GL renderer with a window, the null renderer headless.
#pragma once
#include <string>

#include "platform/render/procedural_texture.h"

namespace ky {

class Engine;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int lights = 0;         // lights that lit the last frame
  int occluded = 0;       // objects in view left out as hidden behind walls
  int occludedCasters = 0;  // shadow casters left out as hidden from the light
  int internalWidth = 0;  // size of the low-resolution 3D target
  int internalHeight = 0;
  bool drawnInWindow = false;  // the 3D picture went straight into the window, not through the target
  bool upscaled = false;       // a 3D picture was drawn small and scaled up to the window (none: no camera drew)
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // "gl", "gles" or "null".
  virtual std::string name() const = 0;
  // Draws one frame of the engine's scene into a screen of width x height.
  virtual void RenderFrame(Engine& engine, int width, int height) = 0;
  // The last composed frame, rows top to bottom; false when there is none
  // (the null renderer draws nothing).
  virtual bool ReadFrame(Bitmap& out) = 0;
  // Waits until the frame's drawing is done (benchmarks time whole frames).
  virtual void Finish() {}
  virtual const RenderStats& stats() const = 0;
};

// Draws nothing; counts frames. The headless program's renderer.
class NullRenderer final : public Renderer {
 public:
  std::string name() const override { return "null"; }
  void RenderFrame(Engine&, int width, int height) override;
  bool ReadFrame(Bitmap&) override { return false; }
  const RenderStats& stats() const override { return stats_; }
  // Frames asked for so far.
  int framesRendered() const { return frames_; }

 private:
  RenderStats stats_;
  int frames_ = 0;
};

}  // namespace ky
