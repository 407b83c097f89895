// NavObstacle: a box (centre and size in the object's local space) that,
// while `carving` is set and the component is active and enabled, is cut out
// of the navigation mesh at the object's world transform: an oriented box
// when the object only turns about Y, its bounding box otherwise. Moving a
// carving object re-carves it. Its object's shapes are never baked.
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class NavWorld;

class NavObstacle : public Component {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  bool carving = false;

  // Turns carving on or off; the mesh changes before the next agent step.
  void SetCarving(bool on) { carving = on; }
  // True while a box of this obstacle is cut out of the mesh (or queued).
  bool isCarved() const { return carvedId_ != 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  NavWorld* world_ = nullptr;
  std::uint32_t carvedId_ = 0;
  bool warnedFull_ = false;
  Mat4 carvedAt_{0.0f};  // world matrix when carved
  Vec3 carvedCenter_{0}, carvedSize_{0};
};

}  // namespace ky
