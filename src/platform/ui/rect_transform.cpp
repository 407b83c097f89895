/*
 * Resolves anchors, pivot and size into rectangles, transforms and corner points, and maps screen
 * points onto rectangles. Sizes are computed on demand up the parent chain; SyncTransform writes
 * the resulting x and y into the transforms, and the world-space queries call it first. The
 * screen-to-rectangle tests share one ray-against-plane step in local space, where the rectangle
 * lies at z = 0.
 */
#include "platform/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/view/camera.h"

namespace ky {

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::parentSize() const {
  RectTransform* p = parentRect();
  // With no parent rectangle the anchors add nothing, so rect() is sized by sizeDelta alone.
  return p ? p->rect().size() : Vec2(0);
}

Rect RectTransform::rect() const { return RectIn(parentSize()); }

Vec2 RectTransform::LocalPivotPosition() const {
  RectTransform* p = parentRect();
  if (!p) {
    Vec3 lp = transform().localPosition();
    return {lp.x, lp.y};
  }
  return PivotPositionIn(p->rect());
}

void RectTransform::SyncTransform() {
  if (RectTransform* p = parentRect()) {
    // The parent goes first: at the root, Place sizes and places the canvas, and the pivot below
    // is resolved against that size.
    p->SyncTransform();
    Vec2 lp = LocalPivotPosition();
    Vec3 cur = transform().localPosition();
    if (cur.x != lp.x || cur.y != lp.y) transform().SetLocalPosition({lp.x, lp.y, cur.z});
  } else if (Canvas* c = gameObject().GetComponent<Canvas>()) {
    c->Place();
  }
}

Vec3 RectTransform::worldPosition() {
  SyncTransform();
  return transform().position();
}

Mat4 RectTransform::localToWorld() {
  SyncTransform();
  return transform().localToWorld();
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
  Mat4 m = localToWorld();
  GetLocalCorners(out);
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(out[i], 1));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 ps = parentSize();
  // RectIn adds the anchor span back. With a parent 400 wide, anchors 0.25 to 0.75 and size 300,
  // sizeDelta becomes 300 - 400 * 0.5 = 100.
  sizeDelta[axis] = size - ps[axis] * (anchorMax[axis] - anchorMin[axis]);
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

bool ScreenPointToLocal(const Mat4& worldToLocal, Vec2 screen, const Camera* camera, Vec2& local) {
  Vec3 origin, dir;
  if (camera) {
    Ray r = camera->ScreenPointToRay(screen);
    origin = r.origin;
    dir = r.direction;
  } else {
    origin = {screen.x, screen.y, 0};
    dir = {0, 0, 1};
  }
  Vec3 o = Vec3(worldToLocal * Vec4(origin, 1));
  // A w of 0 keeps the matrix's translation out of the direction.
  Vec3 d = Vec3(worldToLocal * Vec4(dir, 0));
  // A ray parallel to the plane never meets it, and the division below needs a nonzero d.z.
  if (std::abs(d.z) < 1e-8f) return false;
  // Solves o.z + t * d.z = 0; o.z = -10 and d.z = 2 give t = 5.
  float t = -o.z / d.z;
  if (camera && t < 0) return false;  // the plane is behind the camera
  Vec3 p = o + d * t;
  local = {p.x, p.y};
  return true;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screen, const Camera* camera, Vec2& local) {
  return ScreenPointToLocal(glm::inverse(rect.localToWorld()), screen, camera, local);
}

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screen, const Camera* camera, Vec3& world) {
  Mat4 m = rect.localToWorld();
  Vec2 local;
  if (!ScreenPointToLocal(glm::inverse(m), screen, camera, local)) return false;
  world = Vec3(m * Vec4(local, 0, 1));
  return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screen, const Camera* camera) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world) {
  if (!camera) return {world.x, world.y};
  Vec3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace ky
