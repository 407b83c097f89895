// Light baked ahead of time for a level's static lamps, and how the renderer
// reads it back.
//
// The level's boxes (walls, floors, ceilings, furniture that never moves)
// each get six rectangles in one lightmap atlas, one per face: a face's
// texels hold the irradiance arriving at that face (direct light from every
// static lamp, one bounce, and the ambient colour darkened by occlusion).
// Because every face has texels of its own, light never crosses a wall: the
// far side of a wall is a different face, baked from its own side.
//
// Objects that move (doors, the creature, items, the stone, the hands) read
// a grid of probes instead: each probe holds the irradiance a surface at its
// place receives when it faces +X, -X, +Y, -Y, +Z or -Z, and a surface
// blends the three that face its normal, weighted by the normal squared.
//
// The data is made by the light baker (tools/lightbake) from the level file
// and committed with it: a JSON table (the level's hash, the lamps and boxes
// it holds, the atlas and the probe grid) and two PNG images. Irradiance is
// stored as sqrt(E / range) in 8 bits a channel, so that the dark rooms keep
// fine steps and a lamp's hot spot still fits.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"

namespace ky {

// A face of a box: axis (0 x, 1 y, 2 z) times two, plus one for the side
// facing toward minus.
constexpr int kBoxFaces = 6;
// The face whose outward normal is closest to `n` (in the box's own space).
int BoxFaceOf(Vec3 n);
// The outward unit normal of a face.
Vec3 BoxFaceNormal(int face);
// A face's two axes across it: s runs along (axis + 1) % 3, t along
// (axis + 2) % 3.
int BoxFaceAxisS(int face);
int BoxFaceAxisT(int face);
// Where a point of the box (its own space, centred on the origin) lies on
// a face: s and t from 0 to 1 across the face.
Vec2 BoxFaceCoords(int face, Vec3 local, Vec3 size);

// A face's texels: the corner texel and how many along s and t. Texel
// centres sit on the face's edges, so a filtered lookup never reads a
// neighbour's texels.
struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct BakedBox {
  std::string path;  // the object's path in the scene
  Vec3 size{0};      // the box shape's size, checked against the scene's
  std::array<AtlasRect, kBoxFaces> faces{};
};

struct BakedLamp {
  std::string path;
  Vec3 position{0};  // where the baker saw it (a lamp moved since is not the one baked)
};

struct BakedLight {
  static constexpr int kFormat = 1;
  std::string level;          // the level file, relative to the content folder
  std::uint64_t levelHash = 0;
  float range = 4;            // decoded irradiance = range * stored^2
  int atlasWidth = 0, atlasHeight = 0;
  std::vector<std::uint8_t> atlas;  // RGBA, rows as the texture takes them
  std::vector<BakedBox> boxes;
  std::vector<BakedLamp> lamps;
  // The probe grid: probe (i, j, k) sits at origin + (i, j, k) * spacing.
  Vec3 probeOrigin{0}, probeSpacing{1};
  std::array<int, 3> probeCount{0, 0, 0};
  // RGBA; laid out as a 3D texture of probeCount x, y and 6 * z: the six
  // directions one after another along z.
  std::vector<std::uint8_t> probes;

  // Index of boxes by path (made by Index()).
  std::unordered_map<std::string, int> boxByPath;
  void Index();
  const BakedBox* Box(const std::string& path) const;

  // The stored irradiance of texel (x, y) of the atlas, and of probe
  // (i, j, k) facing direction d (the order of BoxFaceNormal).
  Vec3 AtlasTexel(int x, int y) const;
  Vec3 Probe(int i, int j, int k, int d) const;
  // What the lit shader computes from the atlas: a face's irradiance at
  // (s, t), filtered between its four nearest texels.
  Vec3 SampleFace(const BakedBox& box, int face, Vec2 st) const;
  // What the lit shader computes from the probes at a world point for a
  // surface facing `n`: each direction filtered over the eight probes
  // around the point (clamped to the grid), blended by n squared.
  Vec3 SampleProbes(Vec3 p, Vec3 n) const;
  // The atlas texture coordinate of a face's (s, t).
  Vec2 AtlasUv(const AtlasRect& r, Vec2 st) const;
};

// One channel's byte for an irradiance, and back.
std::uint8_t EncodeIrradiance(float e, float range);
float DecodeIrradiance(std::uint8_t b, float range);

// FNV-1a over a file's bytes, 0 when it cannot be read.
std::uint64_t HashFile(const std::filesystem::path& file);

// Reads light data NAME.json (and the images it names) from the content
// folder's light/ folder and checks it: every field, the images' sizes, the
// rectangles inside the atlas, and the level's hash against the level file
// as it is now. The error names the file and the field.
Result<BakedLight> LoadBakedLight(const std::filesystem::path& contentDir, const std::string& name);
// The same from a JSON file's path.
Result<BakedLight> LoadBakedLightFile(const std::filesystem::path& jsonFile, const std::filesystem::path& contentDir);

// Writes NAME.json, NAME.png and NAME_probes.png into `dir`.
Status WriteBakedLight(const BakedLight& data, const std::filesystem::path& dir, const std::string& name);

}  // namespace ky
