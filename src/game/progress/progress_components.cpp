/*
 * Registers two component types, Achievements and Achievement, with the registry it is given,
 * pairing a string name with a pointer to each listed field and operation.
 */
#include "game/progress/progress_components.h"

#include "game/progress/achievements.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"

namespace ky {

void RegisterProgressGameComponents(ComponentRegistry& r) {
  auto achievements = r.Register<Achievements>("Achievements");
  // Each name is a string separate from its member pointer, so renaming a member in C++ leaves its
  // registered name as it was. The cast on GetAchievement fixes the signature taking one string,
  // since the bare address of an overloaded method would be ambiguous.
  achievements.Field("_achievement", &Achievements::_achievement)
      .Field("_text", &Achievements::_text)
      .Field("displayTime", &Achievements::displayTime)
      .Field("_name", &Achievements::_name)
      .Field("_hint", &Achievements::_hint)
      .Field("_condition", &Achievements::_condition)
      .Field("audioSource", &Achievements::audioSource)
      .Op("GetAchievement", static_cast<void (Achievements::*)(const std::string&)>(&Achievements::GetAchievement))
      .Op("Achieve", &Achievements::Achieve)
      .Op("AnimationEnd", &Achievements::AnimationEnd)
      .Field("localizationScript", &Achievements::localizationScript);

  // A different type from Achievements, one letter apart: its cast must name Achievement's own
  // GetAchievement.
  r.Register<Achievement>("Achievement")
      .Field("achievements", &Achievement::achievements)
      .Required()
      .Op("GetAchievement", static_cast<void (Achievement::*)(const std::string&)>(&Achievement::GetAchievement));
}

}  // namespace ky
