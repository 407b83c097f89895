#include "game/title/title_script.h"

#include "platform/core/engine.h"

namespace ky {

void TitleScript::OnCreate() { engine().targetFrameRate = 60; }

void TitleScript::StartButton() { engine().SwitchScene("MainScene"); }

void TitleScript::TitleButton() { engine().SwitchScene("TitleScene"); }

void TitleScript::EndingButton() { engine().SwitchScene("Ending"); }

}  // namespace ky
