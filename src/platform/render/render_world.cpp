/*
 * Keeps plain lists of borrowed pointers that components add and remove themselves, plus debug
 * lines stamped with an expiry time. DrawBox feeds DrawLine, and BeforeFrame drops what has
 * expired.
 */
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/small_sort.h"
#include "platform/view/camera.h"

namespace ky {

namespace {
template <class T>
void Erase(std::vector<T*>& v, T* x) {
  // Keeps the order of the rest, which settings() and equal-depth cameras depend on; an absent
  // pointer is ignored.
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}
}  // namespace

void RenderWorld::DrawLine(Vec3 a, Vec3 b, Color color, float seconds) {
  lines_.push_back(TimedDebugLine{DebugLine{a, b, color}, scene_.clock().time + static_cast<double>(seconds)});
}

void RenderWorld::DrawBox(Vec3 c, Vec3 size, Color color, float seconds) {
  Vec3 h = size * 0.5f;
  auto corner = [&](int i) { return c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
  // Bits of i pick the corner's sides. Starting only from the end whose bit is clear gives each of
  // the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) DrawLine(corner(i), corner(i | bit), color, seconds);
}

void RenderWorld::BeforeFrame(float /*dt*/) {
  double now = scene_.clock().time;
  // Strictly less, so a zero-second line survives while the clock still shows the time it was
  // added.
  std::erase_if(lines_, [now](const TimedDebugLine& l) { return l.expires < now; });
}

const std::vector<Camera*>& RenderWorld::cameras() {
  // Sorted on every call: a camera's depth may change at run time.
  StableSortSmall(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras_;
}

void RenderWorld::Remove(MeshRenderer* r) { Erase(renderers_, r); }
void RenderWorld::Remove(Light* l) { Erase(lights_, l); }
void RenderWorld::Add(Camera* c) { cameras_.push_back(c); }
void RenderWorld::Remove(Camera* c) { Erase(cameras_, c); }
void RenderWorld::Remove(RenderSettings* s) { Erase(settings_, s); }

}  // namespace ky
