#include "portrait_notice.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/interruption.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localized_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {

class PortraitNotice final : public SceneSystem {
 public:
  explicit PortraitNotice(Scene& scene) : scene_(scene) {}

  // Checked before the frame, so a turn never lets one tap reach the game.
  void BeforeFrame(float) override {
    const Engine::Screen& s = scene_.engine().screen;
    const bool portrait = s.height > s.width;
    if (!portrait && !root_) return;
    const bool shown = root_ && root_->activeSelf();
    if (!root_) Build();
    if (root_->activeSelf() != portrait) root_->SetActive(portrait);
    if (shown == portrait) return;
    // The world must not run on behind the notice: a run in play pauses into
    // its menu, and the player comes back to that.
    if (portrait) NotifyInterrupted(scene_.engine());
  }

 private:
  // Made the first time the screen stands upright: a black canvas above
  // the game's own, its text in the selected language.
  void Build() {
    root_ = &scene_.CreateObject("PortraitNotice");
    root_->AddComponent<RectTransform>();
    auto* canvas = root_->AddComponent<Canvas>();
    canvas->sortingOrder = 900;
    // The canvas matches the screen's width, so the text fits across it.
    canvas->matchWidthOrHeight = 0;
    GameObject& panel = scene_.CreateObject("Panel", root_);
    Stretch(*panel.AddComponent<RectTransform>());
    auto* black = panel.AddComponent<Image>();
    black->color = {0, 0, 0, 1};
    black->raycastTarget = true;  // taps stop here
    GameObject& label = scene_.CreateObject("Text", &panel);
    Stretch(*label.AddComponent<RectTransform>());
    auto* text = label.AddComponent<Text>();
    text->text = kPortraitNoticeText;
    text->fontSize = 120;
    text->alignment = TextAlignment::MiddleCenter;
    text->color = {0.85f, 0.85f, 0.85f, 1};
    text->raycastTarget = false;
    label.AddComponent<LocalizedText>();
  }

  static void Stretch(RectTransform& rt) {
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
  }

  Scene& scene_;
  GameObject* root_ = nullptr;
};

}  // namespace

void InstallPortraitNotice(Engine& engine) {
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<PortraitNotice>(s)); });
}

}  // namespace ky
