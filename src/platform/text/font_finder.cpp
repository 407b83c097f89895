// Font lookup through fontconfig; depends on libfontconfig only. In the
// browser there is no fontconfig: the font is a file of the packed data.
#include "platform/text/font_finder.h"

#ifdef __EMSCRIPTEN__
#include <filesystem>
#else
#include <fontconfig/fontconfig.h>
#endif

#include <memory>

namespace ky {

#ifdef __EMSCRIPTEN__

// Where the title part puts the cut font (web/pack.py).
inline constexpr const char* kPackedFont = "/fonts/kurayami.ttf";

Result<FoundFont> FindFont(std::string_view pattern, char32_t) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(kPackedFont, ec))
    return Error{"no font for '" + std::string(pattern) + "': " + kPackedFont + " is missing from the data file"};
  return FoundFont{kPackedFont, "IPAexGothic", 0};
}

#else

Result<FoundFont> FindFont(std::string_view pattern, char32_t mustCover) {
  auto noFont = [&](const std::string& why) {
    return Error{"no font for '" + std::string(pattern) + "' was found through fontconfig (" + why +
                 "); install the Debian package " + kJapaneseFontPackage};
  };
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return noFont("fontconfig could not load its configuration");
  std::unique_ptr<FcConfig, void (*)(FcConfig*)> configGuard(config, FcConfigDestroy);

  std::string pat(pattern);
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pat.c_str()));
  if (!p) return Error{"'" + pat + "' is not a fontconfig pattern"};
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> patGuard(p, FcPatternDestroy);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);

  // Walk the sorted candidates: fontconfig always proposes something, so the
  // check that matters is whether the font really has the characters.
  FcResult res = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config, p, FcTrue, nullptr, &res);
  if (!set) return noFont("no candidates");
  std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> setGuard(set, FcFontSetDestroy);
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* f = set->fonts[i];
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
    if (!FcCharSetHasChar(cs, static_cast<FcChar32>(mustCover))) continue;
    FcChar8* file = nullptr;
    if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    FoundFont out;
    out.file = reinterpret_cast<const char*>(file);
    FcChar8* family = nullptr;
    if (FcPatternGetString(f, FC_FAMILY, 0, &family) == FcResultMatch && family)
      out.family = reinterpret_cast<const char*>(family);
    int index = 0;
    if (FcPatternGetInteger(f, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    return out;
  }
  return noFont("no installed font has Japanese characters");
}

#endif

}  // namespace ky
