// The browser's font is cut down to the game's characters at build time
// (tools/fontsubset). A text that reaches the screen with a character the cut
// font lacks draws as a blank box on a phone and nowhere else, so every
// shipped text is checked against the cut font itself.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/text/string_tables.h"
#include "platform/text/utf8.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// Every "text" a scene gives a UI element, with where it came from.
void CollectTexts(const json& j, const std::string& where, std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "text" && it.value().is_string()) out.emplace(it.value().get<std::string>(), where);
      CollectTexts(it.value(), where, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) CollectTexts(v, where, out);
  }
}

// The texts players can meet: both string tables and the packed scenes.
std::map<std::string, std::string> ShippedTexts() {
  std::map<std::string, std::string> texts;
  CaptureLog log;
  StringTables tables(log);
  EXPECT_TRUE(tables.LoadDirectory(std::string(KURAYAMI_CONTENT_DIR) + "/text"));
  for (Language l : {Language::Japanese, Language::English}) {
    for (const auto& [key, value] : tables.Table(l).entries) {
      texts.emplace(key, std::string(LanguageCode(l)) + " table");
      texts.emplace(value, std::string(LanguageCode(l)) + " table");
    }
  }
  const fs::path scenes = fs::path(KURAYAMI_CONTENT_DIR) / "scenes";
  json parts = ReadJson(fs::path(KURAYAMI_SOURCE_DIR) / "web/parts.json");
  for (const auto& part : parts["parts"]) {
    for (const auto& name : part["scenes"]) {
      std::string n = name.get<std::string>();
      CollectTexts(ReadJson(scenes / (n + ".json")), n + ".json", texts);
      if (fs::is_directory(scenes / n))
        for (const auto& e : fs::recursive_directory_iterator(scenes / n))
          if (e.path().extension() == ".json")
            CollectTexts(ReadJson(e.path()), fs::relative(e.path(), scenes).string(), texts);
    }
  }
  return texts;
}

struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

TEST(FontSubset, HasEveryCharacterOfTheShippedTexts) {
  Face f;
  ASSERT_EQ(FT_Init_FreeType(&f.lib), 0);
  ASSERT_EQ(FT_New_Face(f.lib, KURAYAMI_SUBSET_FONT, 0, &f.face), 0) << "cannot open " << KURAYAMI_SUBSET_FONT;
  auto texts = ShippedTexts();
  ASSERT_GT(texts.size(), 100u);
  std::set<char32_t> reported;
  std::vector<char32_t> cps;
  for (const auto& [text, where] : texts) {
    cps.clear();
    DecodeUtf8(text, cps);
    for (char32_t c : cps) {
      if (c < 0x20 || reported.count(c)) continue;
      if (FT_Get_Char_Index(f.face, c) == 0) {
        reported.insert(c);
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " of \"" << text << "\" (" << where
                      << ") is not in the cut font";
      }
    }
  }
}

TEST(FontSubset, KeepsAsciiAndTheKana) {
  Face f;
  ASSERT_EQ(FT_Init_FreeType(&f.lib), 0);
  ASSERT_EQ(FT_New_Face(f.lib, KURAYAMI_SUBSET_FONT, 0, &f.face), 0);
  std::vector<std::pair<char32_t, char32_t>> ranges = {{0x21, 0x7E}, {0x3041, 0x3093}, {0x30A1, 0x30F6}};
  for (auto [lo, hi] : ranges)
    for (char32_t c = lo; c <= hi; ++c)
      EXPECT_NE(FT_Get_Char_Index(f.face, c), 0u) << "U+" << std::hex << static_cast<unsigned>(c);
  // A kanji no text uses is cut: the subset really is one.
  EXPECT_EQ(FT_Get_Char_Index(f.face, U'鬱'), 0u);
}

}  // namespace
}  // namespace ky
