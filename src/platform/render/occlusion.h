// What a camera cannot see because a wall, floor or ceiling stands in front
// of it. A software renderer pays for every draw it is sent, hidden or not,
// and from most places in a building the walls hide most of it.
//
// The picture is cut into a coarse grid of tiles. Each occluder (a solid
// axis-aligned box, such as a wall) marks the tiles its face covers whole
// with the farthest distance the face has within the tile: past it nothing
// in that tile shows. An object is hidden only when every tile its bounds
// could touch is covered nearer than the object's nearest point, so the
// test never hides anything that would have shown. Pure geometry, no GL.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/render/light_cull.h"

namespace ky {

class OcclusionBuffer {
 public:
  static constexpr int kColumns = 64;

  // Starts a camera's picture: its view-projection (clip w is the distance
  // along the view), its position, and width / height of the picture.
  void Begin(const Mat4& viewProj, Vec3 eye, float aspect);
  // A solid box whose world bounds are exact (a box shape turned only by
  // quarter turns). Only its largest face toward the eye is used.
  void AddOccluder(const Box3& box);
  // False only when the box lies wholly behind the occluders added so far.
  bool Visible(const Box3& box) const;

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  // Tiles some occluder covers (for tests and the debug figures).
  int coveredTiles() const;

 private:
  Mat4 viewProj_{1};
  Vec3 eye_{0};
  int cols_ = kColumns, rows_ = 36;
  std::vector<float> depth_;  // per tile, row by row: nothing past this shows
  std::vector<unsigned char> inside_;  // scratch: grid corners inside a face
};

}  // namespace ky
