#include "game/story/zarn_localization_script.h"

#include "platform/core/engine.h"
#include "platform/text/string_tables.h"

namespace ky {

std::shared_ptr<const StringTable> ZarnLocalizationScript::keyValuePairs;
const StringTables* ZarnLocalizationScript::source_ = nullptr;

void ZarnLocalizationScript::OnCreate() {
  StringTables* tables = engine().Service<StringTables>();
  myLocale = tables ? tables->localeName() : "";
  if (keyValuePairs && source_ == tables) return;
  if (!tables) return;  // no text service (no font): lookups give the keys
  // A copy, so the shared table outlives the service that lent it.
  keyValuePairs = std::make_shared<const StringTable>(tables->Table(tables->language()));
  source_ = tables;
}

std::string ZarnLocalizationScript::GetText(std::string_view key) {
  if (keyValuePairs)
    if (const std::string* v = keyValuePairs->Find(key)) return *v;
  return std::string(key);
}

bool ZarnLocalizationScript::KeyExists(std::string_view key) {
  return keyValuePairs && keyValuePairs->Find(key) != nullptr;
}

void ZarnLocalizationScript::ForgetSharedTable() {
  keyValuePairs.reset();
  source_ = nullptr;
}

}  // namespace ky
