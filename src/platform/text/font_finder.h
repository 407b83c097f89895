// Finding a font file through fontconfig.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace ky {

// The pattern the game's text uses: any installed Japanese sans-serif font.
inline constexpr const char* kJapaneseFontPattern = "sans-serif:lang=ja";
// The Debian package that provides one.
inline constexpr const char* kJapaneseFontPackage = "fonts-ipaexfont-gothic";

struct FoundFont {
  std::string file;
  std::string family;
  int index = 0;  // face index inside the file (collections)
};

// The best font for the fontconfig `pattern` that covers `mustCover` (a
// character the text cannot do without); an error naming the package to
// install when there is none.
Result<FoundFont> FindFont(std::string_view pattern = kJapaneseFontPattern, char32_t mustCover = U'\u3042');

}  // namespace ky
