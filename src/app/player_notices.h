// What the player must know about their progress and pictures, shown in the
// game's toast: progress that is not being saved (and when it is again),
// another copy of the game saving the folder, a newer version's store, an
// erase that was refused, a screenshot that could not be written. A notice
// given before any scene has a toast (the title has none) waits for one.
#pragma once
#include <string>
#include <vector>

namespace ky {

class Engine;

class PlayerNotices {
 public:
  explicit PlayerNotices(Engine& engine) : engine_(engine) {}
  // Queues the text with this key (a string-table key).
  void Show(std::string key) { pending_.push_back(std::move(key)); }
  // Each frame: takes the store's notices and shows the oldest waiting one
  // when a toast is there and the last notice has been up long enough.
  void Poll(float dt);

 private:
  Engine& engine_;
  std::vector<std::string> pending_;
  float sinceShown_ = 1e9f;
};

// The toast texts, by key.
extern const char* const kNoticeScreenshotFailed;

}  // namespace ky
