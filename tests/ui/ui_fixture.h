// A headless engine with the UI registered, a scene built in code, and
// helpers to make canvases and rectangles.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky::test {

// Records every pointer event its object receives as "name:event:pointer".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void Put(const char* what, const PointerEventData& e) {
    log->push_back(gameObject().name() + ":" + what + ":" + std::to_string(e.pointerId));
  }
  void OnPointerDown(const PointerEventData& e) override { Put("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Put("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Put("click", e); }
  void OnPointerEnter(const PointerEventData& e) override { Put("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Put("exit", e); }
  void OnBeginDrag(const PointerEventData& e) override { Put("begin", e); }
  void OnDrag(const PointerEventData& e) override { Put("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Put("end", e); }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() : engine(log, registry) {
    RegisterUiComponents(registry);
    RegisterCameraComponent(registry);
    registry.Register<Recorder>("Recorder");
    InstallUi(engine);
    engine.screen = {1920, 1080};
    owned = engine.NewScene("Test");
    scene = owned.get();
  }
  // Activates the scene and runs one frame so the layout is in place.
  void Start() {
    engine.SetScene(std::move(owned));
    ASSERT_TRUE(engine.Frame(1.0f / 60));
  }
  EventSystem& events() { return *scene->GetSystem<EventSystem>(); }

  Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject& o = scene->CreateObject(name);
    o.AddComponent<RectTransform>();
    auto* c = o.AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return *c;
  }
  // A rectangle under `parent` with the given anchors, pivot, position and size.
  RectTransform& MakeRect(const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          Vec2 pos, Vec2 size) {
    GameObject& o = scene->CreateObject(name, &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
  }
  // A centred image of `size` at `pos` (from the parent's centre), with a recorder.
  GameObject& MakeImage(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, bool record = true) {
    RectTransform& rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    rt.gameObject().AddComponent<Image>();
    if (record) rt.gameObject().AddComponent<Recorder>()->log = &events_log;
    return rt.gameObject();
  }

  CaptureLog log;
  ComponentRegistry registry;
  Engine engine;
  std::unique_ptr<Scene> owned;
  Scene* scene = nullptr;
  std::vector<std::string> events_log;
};

}  // namespace ky::test
