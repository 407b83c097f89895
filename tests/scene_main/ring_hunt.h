// A player hunting the swim rings in the game scene: walks with the
// on-screen stick along the navigation mesh's way to the nearest ring still
// lying, opens the doors in the way with the hand button, looks down at the
// ring and takes it with the hand button, then reads the ring box through,
// tapping "next" under each message. The view is turned by setting the
// body's yaw and the camera's pitch, which is what a drag on the look area
// ends in.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bot/world_view.h"
#include "game/items/item_manager.h"
#include "main_scene_fixture.h"
#include "platform/nav/nav_world.h"

namespace ky::test {

class RingHuntTest : public MainSceneTest {
 protected:
  // Counts the game's own allocations (the frames and the taps), leaving
  // out the walker's path planning; set by the allocation test.
  std::uint64_t (*allocationCount)() = nullptr;
  std::uint64_t gameAllocations = 0;

  ItemManager& items() { return *ItemManager::instance.Get(); }
  GameObject* Ring(int colour) { return Find("Pickups/Blue/Ring" + std::to_string(colour)); }

  void Step() {
    const std::uint64_t before = allocationCount ? allocationCount() : 0;
    Frames(1);
    if (allocationCount) gameAllocations += allocationCount() - before;
  }
  bool Tap(const std::string& path) {
    if (!Shown(path)) return false;
    ReleaseStick();  // a tap is a pointer of its own: the stick is let go first
    const std::uint64_t before = allocationCount ? allocationCount() : 0;
    const bool ok = events().TapObject(*Find(path));
    if (allocationCount) gameAllocations += allocationCount() - before;
    return ok;
  }
  void HoldStick() {
    if (stickHeld_) return;
    events().PointerDown(0, {330, 300});
    events().PointerMove(0, {330, 420});
    stickHeld_ = true;
  }
  void ReleaseStick() {
    if (!stickHeld_) return;
    events().PointerUp(0, {330, 420});
    stickHeld_ = false;
  }
  void Face(Vec3 at) {
    const Vec3 p = player->transform().position();
    if (Flat(p, at) > 1e-3f) player->transform().SetRotation(LookRotation(Vec3(at.x - p.x, 0, at.z - p.z), kUp));
    Transform& cam = Find("Player/Camera")->transform();
    const Vec3 c = cam.position();
    cam.SetLocalEulerAngles(Vec3(glm::degrees(std::atan2(c.y - at.y, Flat(c, at))), 0, 0));
  }
  bool ClosedDoorAhead() { return test::ClosedDoorAhead(*engine.scene(), Find("Player/Camera")->transform()); }
  // Reads whatever holds the pause through to its end ("next" under each
  // message, the timers otherwise); false if it never ends.
  bool ReadThrough(float maxSeconds = 30) {
    ReleaseStick();
    for (int i = 0; i < static_cast<int>(maxSeconds / kDisplayFrame) && Paused(); ++i) {
      Tap("Story/Next");
      Step();
    }
    return !Paused();
  }
  float PathLength(Vec3 to) { return test::PathLength(*engine.scene(), player->transform().position(), to); }
  NavWorld& nav() { return *engine.scene()->GetSystem<NavWorld>(); }

  // Walks to `target` and takes it; true once it has been picked up and
  // whatever its pickup started has been read through.
  bool Take(GameObject& target, float maxSeconds = 90) {
    NavPath path;
    std::size_t corner = 1;
    float repath = 0, cooldown = 0, still = 0;
    Vec3 last = player->transform().position();
    for (int i = 0; i < static_cast<int>(maxSeconds / kDisplayFrame); ++i) {
      if (!target.activeSelf()) return ReadThrough();
      if (Paused()) {
        if (!ReadThrough()) return false;
        continue;
      }
      const Vec3 p = player->transform().position();
      const Vec3 at = target.transform().position();
      cooldown -= kDisplayFrame;
      if (Flat(p, at) < 0.9f) {
        ReleaseStick();
        Face(at);
        Step();
        if (Shown("Hud/GameUI/Aim/Prompt") && cooldown <= 0) {
          Tap("Hud/GameUI/HandButton");
          cooldown = 0.5f;
        }
        continue;
      }
      repath -= kDisplayFrame;
      if (repath <= 0) {
        nav().CalculatePath(p, at, path);
        corner = 1;
        repath = 0.5f;
      }
      while (corner + 1 < path.corners.size() && Flat(p, path.corners[corner]) < 0.25f) ++corner;
      const Vec3 next = corner < path.corners.size() ? path.corners[corner] : at;
      Face(Vec3(next.x, Find("Player/Camera")->transform().position().y, next.z));
      HoldStick();
      if (cooldown <= 0 && ClosedDoorAhead()) {
        Tap("Hud/GameUI/HandButton");
        cooldown = 1.0f;
      }
      still = Flat(p, last) < 0.01f ? still + kDisplayFrame : 0;
      last = p;
      if (still > 1.5f) {  // wedged on a corner: step back and plan again
        player->transform().SetPosition(p - player->transform().forward() * 0.2f);
        repath = 0;
        still = 0;
      }
      Step();
    }
    ReleaseStick();
    return false;
  }

  // Walks towards `to` for at most `seconds` (till within a metre).
  void Walk(Vec3 to, float seconds) {
    NavPath path;
    nav().CalculatePath(player->transform().position(), to, path);
    std::size_t corner = 1;
    for (int i = 0; i < static_cast<int>(seconds / kDisplayFrame); ++i) {
      const Vec3 p = player->transform().position();
      if (Flat(p, to) < 1.0f || Paused()) break;
      while (corner + 1 < path.corners.size() && Flat(p, path.corners[corner]) < 0.25f) ++corner;
      const Vec3 next = corner < path.corners.size() ? path.corners[corner] : to;
      Face(Vec3(next.x, Find("Player/Camera")->transform().position().y, next.z));
      HoldStick();
      Step();
    }
    ReleaseStick();
  }

  // Takes the six rings, nearest first.
  void TakeEveryRing(float maxSeconds = 600) {
    for (int n = 0; n < 6; ++n) {
      GameObject* best = nullptr;
      float bestLen = 1e9f;
      for (int c = 0; c < 6; ++c)
        if (Ring(c)->activeSelf())
          if (float len = PathLength(Ring(c)->transform().position()); len < bestLen) {
            bestLen = len;
            best = Ring(c);
          }
      ASSERT_NE(best, nullptr) << "no ring left to walk to, with " << items().ukiwa << " taken";
      ASSERT_LT(bestLen, 1e8f) << "no way to '" << best->path() << "'";
      ASSERT_TRUE(Take(*best, maxSeconds / 6)) << "never took '" << best->path() << "'";
    }
  }

 private:
  bool stickHeld_ = false;
};

}  // namespace ky::test
