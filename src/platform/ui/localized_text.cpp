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
  if (!text_ || !tables) return;
  // Read in place and written into the text's own buffer: a control shown
  // again and again (a skip control, a panel) allocates nothing.
  if (const std::string* v = tables->Table(tables->language()).Find(key)) {
    if (text_->text != *v) text_->text.assign(*v);
    return;
  }
  text_->text = tables->Get(key);
}

}  // namespace ky
