/*
 * Measures frame times in each scene and shows them as a line of text. After every frame the
 * system handles the toggle, then adds the frame to running totals, and when half a second has
 * gathered it writes one reading and starts again. The on/off choice lives in the preferences, so
 * the system of the next scene picks it up.
 */
#include "frame_counter.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_rules.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {

constexpr const char* kPref = "frameCounter";
constexpr double kWindow = 0.5;  // seconds per reading

class FrameCounter final : public SceneSystem {
 public:
  explicit FrameCounter(Scene& scene) : scene_(scene) {
    // Without a preferences service the counter starts hidden.
    if (const PrefsStore* prefs = scene.engine().Service<PrefsStore>()) on_ = prefs->GetInt(kPref, 0) != 0;
  }

  void AfterFrame(float dt) override {
    if (auto* input = scene_.engine().Service<VirtualInput>(); input && input->Pressed(VirtualInput::kFrames)) {
      on_ = !on_;
      if (PrefsStore* prefs = scene_.engine().Service<PrefsStore>()) prefs->SetInt(kPref, on_ ? 1 : 0);
      // Frames gathered before the switch must not leak into the first reading after it.
      frames_ = 0;
      seconds_ = worst_ = 0;
    }
    if (!on_) {
      // The objects are hidden, not destroyed, so showing them again needs no second Build.
      if (root_) root_->SetActive(false);
      return;
    }
    if (!root_) Build();
    root_->SetActive(true);
    ++frames_;
    seconds_ += dt;
    worst_ = std::max(worst_, static_cast<double>(dt));
    // Until the window is full the previous reading stays up, which keeps the digits readable.
    if (seconds_ < kWindow) return;
    char line[64];
    FormatFrameCounter(line, sizeof line, frames_, seconds_, worst_);
    text_->text = line;
    frames_ = 0;
    seconds_ = worst_ = 0;
  }

 private:
  // Made when first shown: a canvas of its own above every other.
  void Build() {
    root_ = &scene_.CreateObject("FrameCounter");
    root_->AddComponent<RectTransform>();
    // Above the portrait notice, whose canvas uses 900.
    root_->AddComponent<Canvas>()->sortingOrder = 1000;
    GameObject& label = scene_.CreateObject("Text", root_);
    auto* rt = label.AddComponent<RectTransform>();
    // Bottom centre: the one stretch of the screen that the game's own
    // counters, stick and buttons leave free.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 6};
    rt->sizeDelta = {760, 52};
    text_ = label.AddComponent<Text>();
    text_->fontSize = kMinTextUnits;
    text_->alignment = TextAlignment::LowerCenter;
    text_->color = {0.6f, 1, 0.6f, 0.9f};
    // Taps pass through to whatever lies beneath.
    text_->raycastTarget = false;
    text_->text = "… fps";
  }

  Scene& scene_;
  bool on_ = false;
  GameObject* root_ = nullptr;
  Text* text_ = nullptr;
  int frames_ = 0;
  double seconds_ = 0, worst_ = 0;
};

}  // namespace

void FormatFrameCounter(char* out, int size, int frames, double seconds, double worstSeconds) {
  // Guards both divisions below.
  if (frames <= 0 || seconds <= 0) {
    std::snprintf(out, static_cast<std::size_t>(size), "… fps");
    return;
  }
  // 30 frames in 0.5 seconds give 60 fps and 16.7 ms.
  std::snprintf(out, static_cast<std::size_t>(size), "%.0f fps  %.1f ms (max %.1f)", frames / seconds,
                seconds / frames * 1000.0, worstSeconds * 1000.0);
}

void InstallFrameCounter(Engine& engine) {
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<FrameCounter>(s)); });
}

}  // namespace ky
