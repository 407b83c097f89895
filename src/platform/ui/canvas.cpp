/*
 * Works out a root canvas's scale, size and position from the current screen, its safe area and,
 * in camera mode, the camera. Place() combines the other methods' results and writes them to the
 * RectTransform and Transform. Root status is found by walking the parents on each call, so
 * reparenting needs no bookkeeping. Enabling and disabling register the canvas with the scene's
 * EventSystem, which calls Place().
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace ky {

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    // A nested canvas uses its root's factor.
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
      if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
  }
  const Engine::Screen& s = engine().screen;
  // Keeps both log2 arguments positive; a screen or reference without a size gives factor 1.
  if (s.width <= 0 || s.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float lw = std::log2(static_cast<float>(s.width) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(s.height) / referenceResolution.y);
  float m = Clamp01(matchWidthOrHeight);
  // Blending logarithms gives a weighted geometric mean: a 3840x1080 screen against 1920x1080 has
  // lw = 1 and lh = 0, so at 0.5 the factor is about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::canvasSize() const {
  const Engine::Screen& s = engine().screen;
  const float f = scaleFactor();
  const Vec4 in = safeInsets();
  // The floor of one unit keeps the size positive, so Place() can divide by it even when the
  // insets use up the screen.
  return {std::max(static_cast<float>(s.width) / f - in.x - in.y, 1.0f),
          std::max(static_cast<float>(s.height) / f - in.z - in.w, 1.0f)};
}

Vec4 Canvas::safeInsets() const {
  const Engine::Screen::Insets& a = engine().screen.safeArea;
  const float f = scaleFactor();
  auto in = [](float v) { return std::max(v, 0.0f); };
  return Vec4(in(a.left), in(a.right), in(a.top), in(a.bottom)) / f;
}

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

// Mode and camera come from the outermost canvas, so a nested canvas's own settings are ignored. A
// null result also stands for a camera canvas with no camera set.
Camera* Canvas::eventCamera() const {
  const Canvas* root = this;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera : nullptr;
}

RectTransform& Canvas::rectTransform() {
  if (!rect_) {
    // The pointer is cached after the first lookup and never refreshed, so the RectTransform must
    // stay on the object as long as the canvas uses it.
    rect_ = gameObject().GetComponent<RectTransform>();
    if (!rect_) rect_ = gameObject().AddComponent<RectTransform>();
  }
  return *rect_;
}

void Canvas::Place() {
  if (!isRootCanvas()) return;
  RectTransform& rt = rectTransform();
  Vec2 size = canvasSize();
  float f = scaleFactor();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = {0, 0};
  rt.sizeDelta = size;
  // The safe area's centre, off the screen's by half the difference of
  // opposite insets (screen pixels, y up).
  const Vec4 in = safeInsets() * f;
  // With a bottom inset of 40 pixels and no top inset, the centre moves up by 20.
  const Vec2 shift{(in.x - in.y) * 0.5f, (in.w - in.z) * 0.5f};
  Transform& t = transform();
  if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) {
    const Transform& ct = worldCamera->transform();
    // Height of the camera's view at planeDistance: 60 degrees at distance 100 gives about 115.5
    // world units.
    float worldHeight = 2 * planeDistance * std::tan(glm::radians(worldCamera->fieldOfView) * 0.5f);
    float s = size.y > 0 ? worldHeight / size.y : 1;
    t.SetPosition(ct.position() + ct.forward() * planeDistance + (ct.right() * shift.x + ct.up() * shift.y) * (s / f));
    t.SetRotation(ct.rotation());
    t.SetLocalScale({s, s, s});
  } else {
    const Engine::Screen& sc = engine().screen;
    // World units are screen pixels here, so the shift is added unscaled.
    t.SetPosition({static_cast<float>(sc.width) * 0.5f + shift.x, static_cast<float>(sc.height) * 0.5f + shift.y, 0});
    t.SetRotation(Quat(1, 0, 0, 0));
    t.SetLocalScale({f, f, 1});
  }
}

void Canvas::OnCreate() { rectTransform(); }

// Nested canvases register too; the EventSystem picks out the roots when it uses the list.
void Canvas::OnEnable() { EventSystem::Of(scene()).AddCanvas(this); }

void Canvas::OnDisable() {
  // Uses GetSystem rather than Of, so disabling a canvas never creates an EventSystem.
  if (auto* es = scene().GetSystem<EventSystem>()) es->RemoveCanvas(this);
}

}  // namespace ky
