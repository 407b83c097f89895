// Which lights reach which object. The lit shader loops over the lights it
// is given for each draw, so a corridor far from the lamps pays for the
// flashlight alone. Pure geometry, no GL: the GL renderer fills it once a
// frame and asks it per object.
//
// Lamps cast no shadow, so without help they light straight through walls.
// One rule stands in for their shadow: a light that casts none does not
// reach an object when the line from the light to the object's nearest point
// passes through an occluder, a wall-sized opaque surface (see IsOccluder).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ky {

// A world-space axis-aligned box.
struct Box3 {
  Vec3 min{0}, max{0};
};

// The world bounds of a local box moved by a model matrix.
Box3 TransformBox(const Mat4& model, Vec3 localMin, Vec3 localMax);
// The point of the box nearest to p (p itself when inside).
Vec3 ClosestPoint(const Box3& b, Vec3 p);
// True when the segment from a to b passes through the box's inside.
bool SegmentCrossesBox(Vec3 a, Vec3 b, const Box3& box);
// True when a sphere touches a cone of half-angle (given by its cosine and
// sine) from apex along the unit direction dir, cut off at range.
bool SphereTouchesCone(Vec3 apex, Vec3 dir, float cosHalf, float sinHalf, float range, Vec3 center, float radius);
// True when the box lies wholly outside that cone: beyond the plane that
// touches the cone along its side nearest the box's centre. (False when it
// cannot tell, as for a box around the axis; a flat face's bounding sphere
// reaches far into the cone where the face itself does not.)
bool BoxOutsideCone(Vec3 apex, Vec3 dir, float cosHalf, float sinHalf, const Box3& box);
// Wall-sized: at least two sides of 2 m or more and not more than half a
// metre thick. Walls, floors and ceilings are; furniture is not.
bool IsOccluder(const Box3& b);

class LightCuller {
 public:
  static constexpr int kMaxPerObject = 8;

  struct LightInfo {
    Vec3 position{0};
    float range = 0;
    bool spot = false;
    Vec3 direction{0, 0, 1};  // unit, spot lights only
    float cosHalf = 0, sinHalf = 1;
    bool occludable = true;  // casts no shadow: the wall rule applies
  };

  // Starts a frame: forgets the lights and occluders (keeps the memory).
  void Clear();
  // Lights in priority order: an object gets the first kMaxPerObject that
  // reach it.
  void AddLight(const LightInfo& light);
  // An occluder box and the id of the object it belongs to (an object never
  // hides itself).
  void AddOccluder(const Box3& box, std::uint64_t owner);
  // Call after the lights and occluders are in and before Select.
  void Prepare();

  // Writes the indices (into the lights as added) of the lights reaching an
  // object with these bounds; returns how many.
  int Select(const Box3& bounds, std::uint64_t owner, std::uint8_t out[kMaxPerObject]) const;

  int lightCount() const { return static_cast<int>(lights_.size()); }

 private:
  struct Occluder {
    Box3 box;
    std::uint64_t owner;
  };
  std::vector<LightInfo> lights_;
  std::vector<Occluder> occluders_;
  // Per light, the occluders inside its range: [first, last) of nearby_.
  std::vector<std::pair<int, int>> ranges_;
  std::vector<int> nearby_;
};

}  // namespace ky
