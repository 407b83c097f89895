// The UI module: canvases, rectangles, images, texts, the size-to-text
// layout, sliders, buttons, pointer triggers, and the per-scene event
// system that lays them out and routes pointers to them.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;

// Registers RectTransform, Canvas, Image, RawImage, Text, TextSizeFitter,
// Slider, Button and PointerTrigger with their fields, operations and
// animatable channels.
void RegisterUiComponents(ComponentRegistry& registry);
// Gives every new scene its EventSystem.
void InstallUi(Engine& engine);

}  // namespace ky
