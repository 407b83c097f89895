// Localized text lookup. Every text the game shows is written as its
// Japanese source text, which is the key of the string tables; the table of
// the language selected when the first lookup component is created is kept
// for the rest of the process, so a language change in the settings takes
// effect at the next start while the locale name each scene reads is fresh.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace ky {

struct StringTable;

class ZarnLocalizationScript : public Component {
 public:
  // Which collection of per-language tables the game uses. The platform
  // ships one collection (content/text), so every name selects it; the
  // field stays for scene data that names it.
  std::string localizeTable;
  // The selected locale's table, shared by every instance for the whole
  // process (fetched by the first instance created).
  static std::shared_ptr<const StringTable> keyValuePairs;
  // The selected locale's name as the platform reports it ("English (en)").
  std::string myLocale;

  // The shared table's text for `key`; the key itself when the table lacks
  // it (or no table could be had), so a missing line shows its source text.
  static std::string GetText(std::string_view key);
  // The same, without a copy: valid while the shared table is.
  static std::string_view TextOf(std::string_view key);
  // True when the shared table has `key`.
  static bool KeyExists(std::string_view key);

  // Forgets the shared table, as a new process would start without it.
  // (A new engine fetches its own anyway; this is for tests that want a
  // clean start within one engine.)
  static void ForgetSharedTable();

  void OnCreate() override;
};

}  // namespace ky
