#include "platform/text/text_module.h"

namespace ky {

void RegisterTextComponents(ComponentRegistry& /*registry*/) {}

void InstallText(Engine& engine, TextService* text, StringTables* strings) {
  if (text) engine.SetService<TextService>(text);
  if (strings) engine.SetService<StringTables>(strings);
}

std::string DefaultTablesDir() { return std::string(KURAYAMI_CONTENT_DIR) + "/text"; }

Result<std::unique_ptr<TextModule>> InstallText(Engine& engine, const TextOptions& options) {
  auto m = std::make_unique<TextModule>(engine.log());
  if (Status s = m->text.Open(options.fontFile); !s) return Error{s.error()};
  // A table that cannot be read costs its texts (their keys are shown),
  // never the font or the other language. The tables name every file they
  // could not read on the log already, once each.
  (void)m->strings.LoadDirectory(options.tablesDir.empty() ? DefaultTablesDir() : options.tablesDir);
  std::string warning;
  m->strings.Select(SelectLanguage(options.locale, &warning));
  if (!warning.empty()) engine.log().Warn(warning);
  InstallText(engine, &m->text, &m->strings);
  return m;
}

}  // namespace ky
