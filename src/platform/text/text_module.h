// The text module: fonts and glyph layout (TextService) and the localized
// string tables (StringTables), both engine services.
#pragma once
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/text/string_tables.h"
#include "platform/text/text_service.h"

namespace ky {

// The module has no component types; here for the common module shape.
void RegisterTextComponents(ComponentRegistry& registry);

// Makes `text` and `strings` (either may be null) the engine's services.
// The caller keeps them alive as long as the engine.
void InstallText(Engine& engine, TextService* text, StringTables* strings);

struct TextOptions {
  std::string fontFile;     // empty: the Japanese font fontconfig finds
  std::string tablesDir;    // empty: the shipped content/text
  LocaleChoice locale;      // --lang and the saved setting
};

// Both services for the process, owned together.
struct TextModule {
  explicit TextModule(Log& log) : text(log), strings(log) {}
  TextService text;
  StringTables strings;
};

// Opens the font, loads the tables, selects the language and installs both
// services. Fails with a message naming what to install or which file and
// line are wrong.
Result<std::unique_ptr<TextModule>> InstallText(Engine& engine, const TextOptions& options = {});

// Where the shipped string tables are (content/text).
std::string DefaultTablesDir();

}  // namespace ky
