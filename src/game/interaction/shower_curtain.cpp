#include "game/interaction/shower_curtain.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace ky {

void ShowerCurtain::OnCreate() {
  SoundingFixture::OnCreate();
  skinnedMeshRenderer = gameObject().GetComponent<SkinnedMeshRenderer>();
  boxCollider = gameObject().GetComponent<BoxCollider>();
}

void ShowerCurtain::OnFrame() {
  if (!skinnedMeshRenderer) return;
  float w = skinnedMeshRenderer->GetBlendShapeWeight(0);
  if (isOpen && w < 100)
    w += speed;
  else if (!isOpen && w > 0)
    w -= speed;
  else
    return;
  // No clamping: the last step may overshoot by less than one step and the
  // curtain then rests there, the collider following the same weight.
  skinnedMeshRenderer->SetBlendShapeWeight(0, w);
  if (boxCollider) {
    const float k = isBoy ? -0.000036f : 0.000036f;
    // At weight 50 the centre sits 0.0018 to one side and the width is 0.0063; at 100 they are
    // 0.0036 and 0.0026.
    boxCollider->center.x = k * w;
    boxCollider->size.x = 0.01f - 0.000074f * w;
  }
}

}  // namespace ky
