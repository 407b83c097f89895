#include "game/title/title_components.h"

#include "game/title/title_script.h"
#include "platform/core/registry.h"

namespace ky {

void RegisterTitleGameComponents(ComponentRegistry& r) {
  r.Register<TitleScript>("TitleScript")
      .Op("StartButton", &TitleScript::StartButton)
      .Op("TitleButton", &TitleScript::TitleButton)
      .Op("EndingButton", &TitleScript::EndingButton);
}

}  // namespace ky
