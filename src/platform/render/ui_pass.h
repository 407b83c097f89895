// Draws the scene's UI (canvases of images, raw images and texts) over the
// upscaled 3D picture at full window resolution, so text stays crisp.
// Internal to the GL renderer; needs its GL context current.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/result.h"

namespace ky {

class Engine;

class UiPass {
 public:
  // `renderTexture` gives the GL texture of a camera's render texture by
  // name (0 for none); raw images look their texture up there first.
  using TextureLookup = std::function<unsigned(const std::string&)>;
  static Result<std::unique_ptr<UiPass>> Create(const std::string& shaderDir, bool gles, TextureLookup renderTexture);
  ~UiPass();
  // Draws every live root canvas of the engine's scene: camera canvases
  // first, then overlays, each by sortingOrder, each tree in order.
  void Draw(Engine& engine, int width, int height);
  // Draw calls of the last Draw.
  int drawCalls() const;

  struct Impl;

 private:
  explicit UiPass(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ky
