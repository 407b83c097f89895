/*
 * Describes the gadget components to the registry: one call for a type, followed by the fields
 * that can be set and the operations that can be called by name. Required and Count qualify the
 * Field just before them, so a new field must not be put between the two. The strings stand apart
 * from the members: renaming a member leaves its string as it was, and changing a string cuts off
 * whatever refers to it. Timers such as ItemRadar's time and TapEffect's f are not registered and
 * start from their class defaults.
 */
#include "game/gadgets/gadgets_components.h"

#include "game/core/drag_handler.h"
#include "game/core/sound_effect.h"
#include "game/gadgets/display_item.h"
#include "game/gadgets/flashlight_script.h"
#include "game/gadgets/flashlight_sway.h"
#include "game/gadgets/help_overlay.h"
#include "game/gadgets/item_radar.h"
#include "game/gadgets/tovik.h"
#include "game/items/item.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ky {

void RegisterGadgetsGameComponents(ComponentRegistry& r) {
  // Count holds images to kBars entries, so a change in the number of bars has to reach the scenes
  // too.
  r.Register<FlashlightScript>("FlashlightScript")
      .Field("flashlight", &FlashlightScript::flashlight)
      .Required()
      .Field("images", &FlashlightScript::images)
      .Count(FlashlightScript::kBars)
      .Field("battery", &FlashlightScript::battery)
      .Field("speed", &FlashlightScript::speed)
      .Field("lowMark", &FlashlightScript::lowMark)
      .Op("BatteryUp", &FlashlightScript::BatteryUp)
      .Op("BatteryDown", &FlashlightScript::BatteryDown);

  // Trackers compare positions in items, not the items themselves, so the trackers listed in
  // itemRadars need the same items in the same order.
  r.Register<ItemRadar>("ItemRadar")
      .Field("centerPoint", &ItemRadar::centerPoint)
      .Required()
      .Field("items", &ItemRadar::items)
      .Field("rectTransform", &ItemRadar::rectTransform)
      .Required()
      .Field("itemRadar", &ItemRadar::itemRadar)
      .Required()
      .Field("animator", &ItemRadar::animator)
      .Field("radarTransform", &ItemRadar::radarTransform)
      .Field("animationTime", &ItemRadar::animationTime)
      .Field("itemRadars", &ItemRadar::itemRadars)
      .Op("ItemScan", &ItemRadar::ItemScan);

  r.Register<DisplayItem>("DisplayItem")
      .Field("speed", &DisplayItem::speed)
      .Field("defaultRot", &DisplayItem::defaultRot)
      .Field("lotationController", &DisplayItem::lotationController)
      .Op("RotationStart", &DisplayItem::RotationStart)
      .Op("RotationStop", &DisplayItem::RotationStop);

  // The action must equal a name that InputBindings::ActionName gives, or "walk"; with any other
  // text the hint stays empty.
  r.Register<BindingHint>("BindingHint").Field("action", &BindingHint::action);

  // "Effect" is also the string TapEffect passes to CallLater and CancelCall, so the three must
  // change together.
  r.Register<TapEffect>("TapEffect")
      .Field("startTime", &TapEffect::startTime)
      .Op("Help", &TapEffect::Help)
      .Op("Back", &TapEffect::Back)
      .Op("Effect", &TapEffect::Effect)
      .Op("Load", &TapEffect::Load);
  r.Register<Stick>("Stick").Field("rotationTime", &Stick::rotationTime);
  // The sign of max picks the side of the first swing: the default -20 goes to -20 degrees first,
  // then to 20.
  r.Register<Yubi>("Yubi").Field("animationTime", &Yubi::animationTime).Field("max", &Yubi::max);
  r.Register<LoadTime>("LoadTime").Field("tapEffects", &LoadTime::tapEffects);
  // Help and ResetAnimations use stick and yubi without a null check, which is why both are
  // required.
  r.Register<HelpButton>("HelpButton")
      .Field("tapEffects", &HelpButton::tapEffects)
      .Field("stick", &HelpButton::stick)
      .Required()
      .Field("yubi", &HelpButton::yubi)
      .Required()
      .Field("panel", &HelpButton::panel)
      .Required()
      .Field("itemPanel", &HelpButton::itemPanel)
      .Field("back1", &HelpButton::back1)
      .Field("back2", &HelpButton::back2)
      .Field("inventoryPanel", &HelpButton::inventoryPanel)
      .Op("Help", &HelpButton::Help)
      .Op("Back", &HelpButton::Back)
      .Op("ItemButton", &HelpButton::ItemButton)
      .Op("ItemBack", &HelpButton::ItemBack)
      .Op("ItemFromInventory", &HelpButton::ItemFromInventory)
      .Op("ItemBackToInventory", &HelpButton::ItemBackToInventory);

  // "FadeOut" and "Achieve" are the strings Tovik passes to CallLater; keep them the same in both
  // places.
  r.Register<Tovik>("Tovik")
      .Field("tovi", &Tovik::tovi)
      .Field("_TV", &Tovik::_TV)
      .Field("image", &Tovik::image)
      .Field("toviVoice", &Tovik::toviVoice)
      .Field("soundEffect", &Tovik::soundEffect)
      .Field("tovik", &Tovik::tovik)
      .Op("Interact", &Tovik::Interact)
      .Op("FadeOut", &Tovik::FadeOut)
      .Op("Achieve", &Tovik::Achieve);
  r.Register<ToviVoice>("ToviVoice").Field("interval", &ToviVoice::interval);
  // Has nothing to set: it takes its material from the MeshRenderer on its own object.
  r.Register<MaterialAnimation>("MaterialAnimation");
  // A maxGap below minGap is raised to minGap when a gap is drawn, so the gap is then constant.
  r.Register<FlashlightSway>("FlashlightSway")
      .Field("flashlight", &FlashlightSway::flashlight)
      .Required()
      .Field("battery", &FlashlightSway::battery)
      .Required()
      .Field("body", &FlashlightSway::body)
      .Required()
      .Field("walkSpeed", &FlashlightSway::walkSpeed)
      .Field("swayAngle", &FlashlightSway::swayAngle)
      .Field("stepRate", &FlashlightSway::stepRate)
      .Field("minGap", &FlashlightSway::minGap)
      .Field("maxGap", &FlashlightSway::maxGap)
      .Field("stutterTime", &FlashlightSway::stutterTime);
}

}  // namespace ky
