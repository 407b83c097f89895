#include "game/story/zarn_localization_script.h"

#include "platform/core/engine.h"
#include "platform/text/string_tables.h"

namespace ky {

std::shared_ptr<const StringTable> ZarnLocalizationScript::keyValuePairs;

namespace {
// Marks the engine the shared table was fetched for. A new engine (a test
// starting another game in the same process) has no mark and fetches anew,
// even when it happens to be built where an old one was.
struct SharedTableMark {};
SharedTableMark sharedTableMark;
}  // namespace

void ZarnLocalizationScript::OnCreate() {
  StringTables* tables = engine().Service<StringTables>();
  myLocale = tables ? tables->localeName() : "";
  if (keyValuePairs && engine().Service<SharedTableMark>() == &sharedTableMark) return;
  if (!tables) return;  // no text service (no font): lookups give the keys
  // A copy, so the shared table outlives the service that lent it.
  keyValuePairs = std::make_shared<const StringTable>(tables->Table(tables->language()));
  engine().SetService<SharedTableMark>(&sharedTableMark);
}

std::string ZarnLocalizationScript::GetText(std::string_view key) {
  if (keyValuePairs)
    if (const std::string* v = keyValuePairs->Find(key)) return *v;
  return std::string(key);
}

std::string_view ZarnLocalizationScript::TextOf(std::string_view key) {
  if (keyValuePairs)
    if (const std::string* v = keyValuePairs->Find(key)) return *v;
  return key;
}

bool ZarnLocalizationScript::KeyExists(std::string_view key) {
  return keyValuePairs && keyValuePairs->Find(key) != nullptr;
}

void ZarnLocalizationScript::ForgetSharedTable() { keyValuePairs.reset(); }

}  // namespace ky
