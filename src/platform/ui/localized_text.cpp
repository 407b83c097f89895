#include "platform/ui/localized_text.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/string_tables.h"
#include "platform/ui/ui_text.h"

namespace ky {

void LocalizedText::OnCreate() {
  text_ = gameObject().GetComponent<Text>();
  if (!text_) {
    engine().log().Warn("LocalizedText on '" + gameObject().path() + "': no Text on the object");
    return;
  }
  if (key.empty()) key = text_->text;
}

void LocalizedText::OnEnable() {
  StringTables* tables = engine().Service<StringTables>();
  if (text_ && tables) text_->text = tables->Get(key);
}

}  // namespace ky
