// kurayami_lightbake: bakes the facility's static lamps into the light data
// the game loads (content/light/NAME.json, NAME.png, NAME_probes.png; NAME
// is the level's root object, Level by default, by which the game finds it).
//   kurayami_lightbake [--content DIR] [--level FILE] [--root OBJECT] [--name NAME] [--out DIR] [--threads N]
// FILE is the level's scene file relative to DIR (scenes/MainScene/level.json
// by default); its hash goes into the data, so the game notices a level
// changed since. `make light` runs it.
#include <chrono>
#include <cstdio>
#include <string>

#include "app_modules.h"
#include "light_bake.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

#ifndef KURAYAMI_CONTENT_DIR
#define KURAYAMI_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  std::filesystem::path content = KURAYAMI_CONTENT_DIR;
  std::string level = "scenes/MainScene/level.json", name;
  std::filesystem::path outDir;
  ky::BakeOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kurayami_lightbake: %s needs a value\n", a.c_str());
        std::exit(1);
      }
      return argv[++i];
    };
    if (a == "--content") content = next();
    else if (a == "--level") level = next();
    else if (a == "--name") name = next();
    else if (a == "--root") options.root = next();
    else if (a == "--out") outDir = next();
    else if (a == "--threads") options.threads = std::stoi(next());
    else if (a == "-h" || a == "--help") {
      std::puts("usage: kurayami_lightbake [--content DIR] [--level FILE] [--name NAME] [--out DIR] [--threads N]");
      return 0;
    } else {
      std::fprintf(stderr, "kurayami_lightbake: unknown argument '%s'\n", a.c_str());
      return 1;
    }
  }
  if (outDir.empty()) outDir = content / "light";
  // The game looks for a scene's light by the name of its root objects.
  if (name.empty()) name = options.root;
  auto start = std::chrono::steady_clock::now();
  ky::CaptureLog log;
  ky::AppOptions ao;
  ao.headless = true;
  ao.contentDir = content;
  ao.memoryPrefs = true;
  ky::App app(log, ao);
  ky::Engine& engine = app.engine();
  auto loaded = ky::LoadSceneFile(engine, content / level);
  if (!loaded) {
    std::fprintf(stderr, "kurayami_lightbake: %s\n", loaded.error().c_str());
    return 2;
  }
  engine.SetScene(std::move(loaded.value()));
  if (ky::Status s = engine.Frame(1.0f / 60); !s.ok()) {
    std::fprintf(stderr, "kurayami_lightbake: %s\n", s.error().c_str());
    return 2;
  }
  ky::BakeStats stats;
  auto baked = ky::BakeScene(*engine.scene(), options, &stats);
  if (!baked) {
    std::fprintf(stderr, "kurayami_lightbake: %s\n", baked.error().c_str());
    return 2;
  }
  baked->level = level;
  baked->levelHash = ky::HashFile(content / level);
  if (ky::Status s = ky::WriteBakedLight(*baked, outDir, name); !s.ok()) {
    std::fprintf(stderr, "kurayami_lightbake: %s\n", s.error().c_str());
    return 2;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %d boxes, %d lamps, %d texels in a %dx%d atlas, %d probes (%dx%dx%d), %d occluders, %.1f s\n",
              (outDir / (name + ".json")).generic_string().c_str(), stats.boxes, stats.lamps, stats.texels,
              baked->atlasWidth, baked->atlasHeight, stats.probes, baked->probeCount[0], baked->probeCount[1],
              baked->probeCount[2], stats.occluders, secs);
  return 0;
}
