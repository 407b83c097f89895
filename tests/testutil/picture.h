// The game's picture as the player sees it: a program drawing a scene on
// Mesa's software renderer through SDL's offscreen driver, and what can be
// read back from the frame (brightness over a screen rectangle, the
// rectangle of a UI object on the screen). For tests that judge what is on
// the screen rather than which objects are active. Test binaries using it
// link kurayami_app and SDL2.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image_io.h"
#include "platform/ui/rect_transform.h"
#include "testutil/offscreen_gl.h"

namespace ky::test {

// A screen rectangle in pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class PictureProgram {
 public:
  PictureProgram(const std::string& lang, int width = 1280, int height = 720)
      : gl_(false, width, height), width_(width), height_(height) {
    if (!gl_.ok()) return;
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.lang = lang;
    app_ = std::make_unique<App>(log, o);
    app_->engine().screen = {width, height};
    auto r = GlRenderer::Create(log, GlRendererOptions{});
    if (r) renderer_ = std::move(*r);
  }
  bool ok() const { return renderer_ != nullptr; }
  Engine& engine() { return app_->engine(); }
  App& app() { return *app_; }

  // Draws the current frame and reads it back.
  const Bitmap& Draw() {
    renderer_->RenderFrame(engine(), width_, height_);
    renderer_->ReadFrame(frame_);
    return frame_;
  }
  const Bitmap& frame() const { return frame_; }
  // Keeps the last frame as a PNG, when KURAYAMI_TEST_PICTURES names a folder.
  void Keep(const std::string& name) const {
    if (const char* dir = std::getenv("KURAYAMI_TEST_PICTURES")) (void)WritePng(std::string(dir) + "/" + name, frame_);
  }

  // Brightness 0-255 of a pixel (origin bottom-left).
  double Luma(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
    return 0.299 * frame_.rgba[i] + 0.587 * frame_.rgba[i + 1] + 0.114 * frame_.rgba[i + 2];
  }
  // The brightest pixel of a rectangle (the whole picture by default).
  double MaxLuma(PixelRect r = {}) const {
    if (r.w == 0) r = {0, 0, width_, height_};
    double m = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, height_); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, width_); ++x) m = std::max(m, Luma(x, y));
    return m;
  }
  // The rectangle of a UI object on the screen (overlay canvases).
  PixelRect OnScreen(const std::string& path) {
    GameObject* o = engine().scene()->Find(path);
    if (!o || !o->GetComponent<RectTransform>()) return {};
    Vec3 c[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {static_cast<int>(c[0].x), static_cast<int>(c[0].y), static_cast<int>(c[2].x - c[0].x),
            static_cast<int>(c[2].y - c[0].y)};
  }

  CaptureLog log;

 private:
  OffscreenGl gl_;
  int width_, height_;
  std::unique_ptr<App> app_;
  std::unique_ptr<GlRenderer> renderer_;
  Bitmap frame_;
};

}  // namespace ky::test
