/*
 * Describes the UI component types to a ComponentRegistry, so that scene data can fill their
 * fields by name, animation can drive their float channels and some methods can be run by name.
 * The FieldTraits specialisations turn scene values into the UI's enumerations and materials, and
 * each Read returns an empty string on success or a message saying what was wrong.
 * RegisterUiComponents ties these readers and the shared field helpers to the component classes.
 * InstallUi is a separate step that gives scenes their EventSystem and registers no component
 * types.
 */
#include "platform/ui/ui_module.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localized_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

namespace {

// An enumeration written in the scene as its name (or its number).
template <class E, std::size_t N>
std::string ReadEnum(const FieldSource& s, E& out, const char* const (&names)[N]) {
  // The range is checked on the double, before the cast to int, so a huge or negative number is
  // refused instead of converted. With the two overflow names, 0 and 1 pass and 2 is out of range.
  // A refused value leaves out unchanged.
  if (s.IsInteger()) {
    double v = s.AsNumber();
    if (v < 0 || v >= static_cast<double>(N)) return "value out of range";
    out = static_cast<E>(static_cast<int>(v));
    return {};
  }
  // A number that is not whole, such as 1.5, also ends here, since only integers and names are
  // accepted.
  if (!s.IsString()) return "expected a name";
  std::string v = s.AsString();
  std::string all;
  // Names must match exactly, including case, and the index of the match becomes the enumeration's
  // value. The list of names grows along the way and is used only if nothing matches: "Clip" for
  // an overflow mode gives "'Clip' is not one of Overflow, Truncate".
  for (std::size_t i = 0; i < N; ++i) {
    if (v == names[i]) {
      out = static_cast<E>(i);
      return {};
    }
    all += (i ? ", " : "") + std::string(names[i]);
  }
  return "'" + v + "' is not one of " + all;
}

// In these tables position is meaning: each name must stand at the index equal to its enumerator's
// value, counted from 0 without gaps. "MiddleCenter" is read as 4, so inserting or reordering an
// entry here or in the enumeration alone would shift what scenes load.
constexpr const char* kRenderModes[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera"};
constexpr const char* kAlignments[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                       "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr const char* kOverflows[] = {"Overflow", "Truncate"};
constexpr const char* kFitModes[] = {"Unconstrained", "PreferredSize"};

// Graphic's fields and channels, shared by every graphic type.
template <class T>
TypeBuilder<T>& GraphicFields(TypeBuilder<T>& b) {
  // The casts are needed because &T::color has the type of a member of Graphic, where it is
  // declared, not of T. "color.a" and "alpha" write the same float, so if both are animated the
  // later write wins. The tint is left out, so scene data and animation reach only the colour the
  // game owns.
  b.Field("color", static_cast<Color T::*>(&T::color))
      .Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget))
      .Animatable("color.r", [](T& g, float v) { g.color.r = v; }, [](T& g) { return g.color.r; })
      .Animatable("color.g", [](T& g, float v) { g.color.g = v; }, [](T& g) { return g.color.g; })
      .Animatable("color.b", [](T& g, float v) { g.color.b = v; }, [](T& g) { return g.color.b; })
      .Animatable("color.a", [](T& g, float v) { g.color.a = v; }, [](T& g) { return g.color.a; })
      .Animatable("alpha", [](T& g, float v) { g.color.a = v; }, [](T& g) { return g.color.a; });
  // Returning the caller's own builder lets each type chain its particular fields after the shared
  // ones.
  return b;
}

// Adds one float channel per axis, so "pivot" yields "pivot.x" and "pivot.y". The lambdas capture
// the member pointer by value because they are kept after this call has returned.
template <class T>
void Vec2Channels(TypeBuilder<T>& b, const std::string& name, Vec2 T::*m) {
  b.Animatable(name + ".x", [m](T& c, float v) { (c.*m).x = v; }, [m](T& c) { return (c.*m).x; });
  b.Animatable(name + ".y", [m](T& c, float v) { (c.*m).y = v; }, [m](T& c) { return (c.*m).y; });
}

}  // namespace

// These specialisations must stay above RegisterUiComponents: a specialisation has to be declared
// before the first use that would instantiate the general template for its type.
template <>
struct FieldTraits<RenderMode> {
  static const char* Name() { return "render mode"; }
  static std::string Read(const FieldSource& s, RenderMode& out) { return ReadEnum(s, out, kRenderModes); }
};
template <>
struct FieldTraits<TextAlignment> {
  static const char* Name() { return "text alignment"; }
  static std::string Read(const FieldSource& s, TextAlignment& out) { return ReadEnum(s, out, kAlignments); }
};
template <>
struct FieldTraits<VerticalOverflow> {
  static const char* Name() { return "overflow mode"; }
  static std::string Read(const FieldSource& s, VerticalOverflow& out) { return ReadEnum(s, out, kOverflows); }
};
template <>
struct FieldTraits<FitMode> {
  static const char* Name() { return "fit mode"; }
  static std::string Read(const FieldSource& s, FitMode& out) { return ReadEnum(s, out, kFitModes); }
};
// A UI material: {"shader": name, "floats": {"_Name": number, ...}}.
template <>
struct FieldTraits<UiMaterial> {
  static const char* Name() { return "UI material"; }
  // Members are optional, and one that is absent leaves that part of out as it was. Values are
  // stored as they are read, so after an error out may already hold the shader and some of the
  // floats.
  static std::string Read(const FieldSource& s, UiMaterial& out) {
    if (!s.IsObject()) return "expected {\"shader\": ..., \"floats\": {...}}";
    // Unknown members are refused, so a misspelling such as "float" is reported instead of
    // silently dropping the values.
    for (const std::string& k : s.Keys())
      if (k != "shader" && k != "floats") return "unknown member '" + k + "' (expected shader, floats)";
    if (const FieldSource* sh = s.Member("shader")) {
      if (!sh->IsString()) return "shader: expected a string";
      out.shader = sh->AsString();
    }
    if (const FieldSource* f = s.Member("floats")) {
      if (!f->IsObject()) return "floats: expected an object of numbers";
      for (const std::string& k : f->Keys()) {
        const FieldSource* v = f->Member(k);
        if (!v || !v->IsNumber()) return "floats." + k + ": expected a number";
        out.SetFloat(k, static_cast<float>(v->AsNumber()));
      }
    }
    return {};
  }
};

// The strings are the names scene data and animation refer to: a C++ member can be renamed freely,
// but changing its string breaks the data that uses it.
void RegisterUiComponents(ComponentRegistry& r) {
  {
    auto b = r.Register<RectTransform>("RectTransform")
                 .Field("anchorMin", &RectTransform::anchorMin)
                 .Field("anchorMax", &RectTransform::anchorMax)
                 .Field("pivot", &RectTransform::pivot)
                 .Field("anchoredPosition", &RectTransform::anchoredPosition)
                 .Field("sizeDelta", &RectTransform::sizeDelta);
    Vec2Channels(b, "anchoredPosition", &RectTransform::anchoredPosition);
    Vec2Channels(b, "sizeDelta", &RectTransform::sizeDelta);
    Vec2Channels(b, "anchorMin", &RectTransform::anchorMin);
    Vec2Channels(b, "anchorMax", &RectTransform::anchorMax);
    Vec2Channels(b, "pivot", &RectTransform::pivot);
  }
  r.Register<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  {
    // The builder is kept in a named variable because GraphicFields takes a non-const reference,
    // which cannot bind to a temporary.
    auto b = r.Register<Image>("Image");
    GraphicFields(b)
        .Field("sprite", &Image::sprite)
        .Field("material", &Image::material)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Animatable("fillAmount", &Image::fillAmount);
  }
  {
    auto b = r.Register<RawImage>("RawImage");
    GraphicFields(b).Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
  }
  {
    auto b = r.Register<Text>("Text");
    GraphicFields(b)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("overflow", &Text::overflow)
        .Field("bestFit", &Text::bestFit)
        .Field("minFontSize", &Text::minFontSize)
        .Animatable("fontSize", &Text::fontSize);
  }
  r.Register<LocalizedText>("LocalizedText").Field("key", &LocalizedText::key);
  r.Register<TextSizeFitter>("TextSizeFitter")
      .Field("horizontalFit", &TextSizeFitter::horizontalFit)
      .Field("verticalFit", &TextSizeFitter::verticalFit)
      .Op("SetLayoutHorizontal", &TextSizeFitter::SetLayoutHorizontal)
      .Op("SetLayoutVertical", &TextSizeFitter::SetLayoutVertical);
  // The "value" field is read straight into value_, without a call to SetValue, while the op and
  // the animation channel both go through SetValue.
  r.Register<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("interactable", &Slider::interactable)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue)
      .Animatable("value", [](Slider& s, float v) { s.SetValue(v); }, [](Slider& s) { return s.value(); });
  r.Register<Button>("Button")
      .Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("selectedColor", &Button::selectedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Op("Press", &Button::Press);
  r.Register<PointerTrigger>("PointerTrigger")
      .Field("pointerDown", &PointerTrigger::pointerDown)
      .Field("pointerUp", &PointerTrigger::pointerUp)
      .Field("pointerClick", &PointerTrigger::pointerClick)
      .Field("pointerEnter", &PointerTrigger::pointerEnter)
      .Field("pointerExit", &PointerTrigger::pointerExit)
      .Field("beginDrag", &PointerTrigger::beginDrag)
      .Field("drag", &PointerTrigger::drag)
      .Field("endDrag", &PointerTrigger::endDrag);
}

void InstallUi(Engine& engine) {
  // Of adds the system on first use, so a scene that already has an EventSystem keeps it. The
  // returned reference is not needed here.
  engine.AddSystemFactory([](Scene& scene) { EventSystem::Of(scene); });
}

}  // namespace ky
