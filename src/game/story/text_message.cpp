#include "game/story/text_message.h"

#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

namespace ky {

InstanceSlot<TextMessage> TextMessage::instance;

void TextMessage::OnCreate() { instance.Claim(this); }

GameObject* TextMessage::Shown() const { return gameObject().child(0); }

void TextMessage::Text(const std::string& a) {
  f = 0;
  display = true;
  text->text = ZarnLocalizationScript::GetText(a);
  if (GameObject* c = Shown()) c->SetActive(true);
}

void TextMessage::Close() {
  display = false;
  if (GameObject* c = Shown()) c->SetActive(false);
}

void TextMessage::OnFrame() {
  if (!display) return;
  // The platform clock runs through the game's pause, so a toast shown
  // while paused still times out.
  f += engine().clock().deltaTime;
  if (f > displayTime) Close();
}

}  // namespace ky
