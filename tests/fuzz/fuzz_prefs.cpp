// Saved progress: any bytes as the progress database. The store must open
// (moving a damaged file aside, or keeping what it can read), answer reads
// and take a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

class QuietLog final : public ky::Log {
 public:
  void Write(ky::LogLevel, std::string_view) override {}
};

// One folder per fuzzing process, removed when it ends.
struct Folder {
  // In memory where the system has a memory file system: the store syncs
  // its file, which on a disk would dominate every run.
  std::filesystem::path dir = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path()) /
                              ("kurayami-fuzz-prefs-" + std::to_string(getpid()));
  Folder() { std::filesystem::create_directories(dir); }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const std::filesystem::path& dir = folder.dir;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
  {
    std::ofstream out(dir / std::string(ky::PrefsStore::kFileName), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  QuietLog log;
  auto store = ky::PrefsStore::Open(dir, log);
  if (!store) return 0;
  ky::PrefsStore& s = **store;
  (void)s.GetInt("Clear", 0);
  (void)s.GetFloat("music", 0.5f);
  s.SetInt("Clear", s.GetInt("Clear", 0) + 1);
  s.SetFloat("se", 0.25f);
  return 0;
}
