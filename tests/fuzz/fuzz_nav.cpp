// Navigation caches: any bytes as a cache file, once as they are (the
// checksum must refuse damage) and once sealed with a fresh checksum, so the
// checks behind it are reached too. A cache that loads is queried and carved.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh.h"

namespace {

void Use(ky::NavMesh& mesh) {
  ky::NavPath path;
  mesh.CalculatePath({1, 0, 1}, {9, 0, 7}, path);
  ky::Vec3 p;
  mesh.SamplePosition({5, 0, 5}, 2, p);
  if (mesh.AddBoxObstacle({5, 0, 5}, {1, 1, 1}, 0.3f)) mesh.Update();
  mesh.CalculatePath({1, 0, 1}, {9, 0, 7}, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto layout = ky::NavMesh::CacheLayout();
  std::uint64_t hash = 0;
  if (size >= layout.hash + sizeof hash) std::memcpy(&hash, data + layout.hash, sizeof hash);
  if (auto mesh = ky::NavMesh::LoadBytes(data, size, hash, "fuzz")) Use(**mesh);
  std::vector<std::uint8_t> sealed(data, data + size);
  ky::NavMesh::SealCacheBytes(sealed);
  if (auto mesh = ky::NavMesh::LoadBytes(sealed.data(), sealed.size(), hash, "fuzz")) Use(**mesh);
  return 0;
}
