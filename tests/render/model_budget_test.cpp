// The shipped models against what the phone can download and draw: each
// loads whole; the creature stays within 15k triangles, every prop (a part
// of the other files) within 3k; no picture is larger than 1024 square; and
// all the models and painted pictures together come to at most 3 MB
// gzipped.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/model.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Bytes of a file once gzipped at the strongest level (as a web server
// would send it).
long GzippedSize(const fs::path& file) {
  std::string cmd = "gzip -9 -c '" + file.string() + "' | wc -c";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  long n = -1;
  if (std::fscanf(p, "%ld", &n) != 1) n = -1;
  pclose(p);
  return n;
}

TEST(ModelBudgets, ShippedModelsFitTheirBudgets) {
  const fs::path dir = fs::path(KURAYAMI_CONTENT_DIR) / "models";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  long total = 0;
  int models = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const long gz = GzippedSize(e.path());
    ASSERT_GE(gz, 0) << e.path();
    total += gz;
    if (e.path().extension() != ".glb") continue;
    ++models;
    SCOPED_TRACE(e.path().filename().string());
    auto m = LoadModel(e.path().string());
    ASSERT_TRUE(m) << m.error();
    // The creature is one model in all its parts; any other file holds
    // props, one to a part (the six rings, the kitchen's pieces).
    if (e.path().stem() == "creature") {
      EXPECT_LE((*m)->triangleCount(), 15000u);
    } else {
      for (std::size_t i = 0; i < (*m)->parts.size(); ++i)
        EXPECT_LE((*m)->parts[i].mesh.indices.size() / 3, 3000u) << "part " << i;
    }
    for (const Bitmap& b : (*m)->images) {
      EXPECT_LE(b.width, 1024);
      EXPECT_LE(b.height, 1024);
    }
  }
  EXPECT_GE(models, 1);
  // The endings' and the television's painted pictures come in the same
  // download.
  const fs::path pictures = fs::path(KURAYAMI_CONTENT_DIR) / "pictures";
  ASSERT_TRUE(fs::is_directory(pictures)) << pictures;
  for (const auto& e : fs::directory_iterator(pictures)) {
    if (!e.is_regular_file()) continue;
    const long gz = GzippedSize(e.path());
    ASSERT_GE(gz, 0) << e.path();
    total += gz;
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(e.path().string().c_str(), &w, &h, &n)) << e.path();
    EXPECT_LE(w, 1024) << e.path();
    EXPECT_LE(h, 1024) << e.path();
  }
  EXPECT_LE(total, 3L * 1024 * 1024) << "models and pictures, gzipped";
}

}  // namespace
}  // namespace ky
