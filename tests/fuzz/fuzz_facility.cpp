// The facility with one thing changed: the input picks one value in one of
// the facility's scene files and how to change it (delete it, point a
// reference nowhere, an extreme number, an empty or a long string, or the
// input's own bytes as a string). The changed facility is loaded with the
// game's components and played for two seconds. A load error is a good
// outcome; a crash, a hang, a leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Quiet unless KURAYAMI_FUZZ_VERBOSE is set, to see what a case did.
class QuietLog final : public ky::Log {
 public:
  void Write(ky::LogLevel, std::string_view line) override {
    if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  bool verbose = std::getenv("KURAYAMI_FUZZ_VERBOSE") != nullptr;
};

struct SceneFile {
  fs::path rel;  // under scenes/
  std::string text;
  json doc;
};

// Every value of a document in a fixed order, and where it sits.
struct Spot {
  json* parent;  // nullptr for the root
  std::string key;  // in an object parent
  std::size_t index;  // in an array parent
  json* value;
};

void Collect(json& v, json* parent, std::string key, std::size_t index, std::vector<Spot>& out) {
  out.push_back({parent, key, index, &v});
  if (v.is_object())
    for (auto it = v.begin(); it != v.end(); ++it) Collect(*it, &v, it.key(), 0, out);
  else if (v.is_array())
    for (std::size_t i = 0; i < v.size(); ++i) Collect(v[i], &v, {}, i, out);
}

struct Facility {
  fs::path content;  // a content folder whose scenes/ may be changed
  std::vector<SceneFile> files;
  std::unique_ptr<ky::App> app;
};

Facility& Setup() {
  static Facility* f = [] {
    auto* fac = new Facility;
    const fs::path shipped = KURAYAMI_CONTENT_DIR;
    char pattern[] = "/tmp/kurayami-fuzz-facility-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    fac->content = made;
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), fac->content / e.path().filename());
    fs::copy(shipped / "scenes", fac->content / "scenes", fs::copy_options::recursive);
    std::vector<fs::path> names{"MainScene.json"};
    for (const auto& e : fs::directory_iterator(shipped / "scenes" / "MainScene"))
      names.push_back(fs::path("MainScene") / e.path().filename());
    std::sort(names.begin() + 1, names.end());
    for (const fs::path& n : names) {
      std::ifstream in(shipped / "scenes" / n, std::ios::binary);
      SceneFile sf{n, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), {}};
      sf.doc = json::parse(sf.text);
      fac->files.push_back(std::move(sf));
    }
    ky::AppOptions o;
    o.contentDir = fac->content;
    o.memoryPrefs = true;
    fac->app = std::make_unique<ky::App>(*new QuietLog, o);
    return fac;
  }();
  return *f;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::uint32_t Take(const std::uint8_t*& p, std::size_t& n) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4 && n > 0; ++i, --n) v = v << 8 | *p++;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Facility& f = Setup();
  const std::uint8_t* p = data;
  std::size_t n = size;
  SceneFile& file = f.files[Take(p, n) % f.files.size()];
  json doc = file.doc;
  std::vector<Spot> spots;
  Collect(doc, nullptr, {}, 0, spots);
  const Spot& s = spots[Take(p, n) % spots.size()];
  const std::uint32_t how = Take(p, n) % 6;
  static const double kExtreme[] = {1e38, -3e38, 1e13, -1e13, 1e5, 100001, 0, -1, 1e-38, 2147483648.0, -2147483649.0};
  switch (how) {
    case 0:  // the value (an object, a component, a field) deleted
      if (s.parent && s.parent->is_object()) s.parent->erase(s.key);
      else if (s.parent && s.parent->is_array()) s.parent->erase(s.index);
      break;
    case 1:  // a reference pointed nowhere
      *s.value = "Nowhere/Nothing";
      break;
    case 2:
      *s.value = kExtreme[Take(p, n) % std::size(kExtreme)];
      break;
    case 3:
      *s.value = "";
      break;
    case 4:
      *s.value = std::string(300 + Take(p, n) % 4000, 'a');
      break;
    default:
      *s.value = std::string(reinterpret_cast<const char*>(p), n);
      break;
  }
  const fs::path path = f.content / "scenes" / file.rel;
  Write(path, doc.dump(-1, ' ', false, json::error_handler_t::replace));
  ky::Engine& engine = f.app->engine();
  const ky::Status loaded = engine.LoadScene("MainScene");
  if (std::getenv("KURAYAMI_FUZZ_VERBOSE"))
    std::fprintf(stderr, "facility: %s %s\n", file.rel.string().c_str(), loaded.ok() ? "loaded" : loaded.error().c_str());
  if (loaded.ok())
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
  engine.UnloadScene();
  Write(path, file.text);
  return 0;
}
