// Writes the fuzz targets' seed corpora into <out>/<target>/: small inputs
// made from the shipped content and the game's own writers, so every run
// starts from files the game really reads.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/wav.h"
#include "platform/core/log.h"
#include "platform/geometry/mesh_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace {

class QuietLog final : public ky::Log {
 public:
  void Write(ky::LogLevel, std::string_view) override {}
};

// Replaces what an earlier run left. A failure is printed and returned, not thrown, so the
// remaining seeds are still written.
bool Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "make_seeds: %s: %s\n", from.c_str(), ec.message().c_str());
  return !ec;
}

// The close is checked too, since buffered bytes may fail to reach the file only then. It comes
// first in the expression so that the file is closed even after a short write.
bool Text(const fs::path& to, std::string_view text) {
  std::FILE* f = std::fopen(to.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path content = argv[1], out = argv[2];
  const fs::path testScenes = fs::path(KURAYAMI_SOURCE_DIR) / "tests" / "content" / "scenes";
  for (const char* t : {"scene", "facility", "text", "wav", "nav", "prefs"}) fs::create_directories(out / t);
  bool ok = true;

  // Scenes the platform's components play on their own, and a small one
  // with templates, includes left out.
  ok &= Copy(testScenes / "DemoScene.json", out / "scene" / "demo.json");
  ok &= Copy(testScenes / "LightingTest.json", out / "scene" / "lighting.json");
  ok &= Text(out / "scene" / "templates.json", R"({"templates": {"Lamp": {"name": "Lamp", "components": [
      {"type": "Light", "intensity": 2}], "children": [{"name": "Bulb", "components": [
      {"type": "MeshShape", "primitive": "sphere", "radius": 0.1, "segments": 8}, {"type": "MeshRenderer"}]}]}},
    "objects": [{"name": "Room", "position": [0, 1, 0], "children": [
      {"name": "L1", "use": "Lamp"}, {"name": "L2", "use": "Lamp", "active": false, "rotation": [0, 90, 0]}]}]})");

  // The facility target reads three big-endian words (which file, which
  // value, which change) and the rest as a payload: one seed per change.
  for (std::uint32_t how = 0; how < 6; ++how) {
    std::string seed;
    for (std::uint32_t word : {how % 3, 97u * how + 11u, how})
      for (int b = 3; b >= 0; --b) seed.push_back(static_cast<char>(word >> (8 * b)));
    seed += "Player";
    ok &= Text(out / "facility" / ("change-" + std::to_string(how)), seed);
  }

  ok &= Copy(content / "text" / "ja.po", out / "text" / "ja.po");
  ok &= Copy(content / "text" / "en.po", out / "text" / "en.po");

  ky::PcmData mono;
  mono.channels = 1;
  mono.sampleRate = 22050;
  for (int i = 0; i < 64; ++i) mono.samples.push_back(static_cast<std::int16_t>((i % 16 - 8) * 2000));
  ok &= ky::WriteWavFile((out / "wav" / "mono.wav").string(), mono).ok();
  ky::PcmData stereo = mono;
  stereo.channels = 2;
  ok &= ky::WriteWavFile((out / "wav" / "stereo.wav").string(), stereo).ok();

  // Two floors side by side, as the navigation tests bake them.
  std::vector<ky::Vec3> verts;
  std::vector<int> tris;
  for (float x0 : {0.0f, 13.0f}) {
    ky::MeshData m = ky::MakePlane({10, 10});
    const int base = static_cast<int>(verts.size());
    for (ky::Vec3 p : m.positions) verts.push_back(p + ky::Vec3(x0 + 5, 0, 5));
    for (auto i : m.indices) tris.push_back(base + static_cast<int>(i));
  }
  auto mesh = ky::NavMeshBuilder::Build(verts, tris, ky::NavBuildSettings{});
  ok &= mesh && (*mesh)->Save(out / "nav" / "floors.navmesh").ok();

  // A store with progress in it, written by the store itself.
  const fs::path scratch = out / "prefs-scratch";
  fs::remove_all(scratch);
  {
    QuietLog log;
    auto store = ky::PrefsStore::Open(scratch, log);
    ok &= store && (*store)->persistent();
    if (store) {
      (*store)->SetInt("Clear", 3);
      (*store)->SetInt("difficulty", 2);
      (*store)->SetInt("TRUE END 永遠の化身", 1);
      (*store)->SetFloat("music", 0.75f);
      (*store)->SetFloat("sensitive", 0.25f);
    }
  }
  ok &= Copy(scratch / std::string(ky::PrefsStore::kFileName), out / "prefs" / "progress.db");
  fs::remove_all(scratch);
  if (!ok) std::fprintf(stderr, "make_seeds: some seeds could not be written\n");
  return ok ? 0 : 1;
}
