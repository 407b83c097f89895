// The options that change how the game shows itself, as every component
// reads them from the store: captions for the sounds that matter, their
// size, and the safe mode that turns every flash, strobe and cut of the
// picture into a slow fade. Read each frame where they apply, so a change
// on a settings page shows at once. The store is a file the player can
// edit: a value out of range is taken as the nearest one.
#pragma once
#include <algorithm>

#include "platform/prefs/prefs_store.h"

namespace ky {

inline constexpr const char* kCaptionsKey = "captions";        // 0 off, 1 on
inline constexpr const char* kCaptionSizeKey = "captionSize";  // 0 small, 1 medium, 2 large
inline constexpr const char* kSafeModeKey = "safeMode";        // 0 off, 1 on
// Set once the safe mode's notice has been shown on the title.
inline constexpr const char* kSafeNoticeKey = "safeNotice";
inline constexpr int kCaptionSizes = 3;

inline bool CaptionsOn(const PrefsStore* prefs) { return prefs && prefs->GetInt(kCaptionsKey, 0) > 0; }
inline int CaptionSize(const PrefsStore* prefs) {
  return std::clamp(prefs ? prefs->GetInt(kCaptionSizeKey, 1) : 1, 0, kCaptionSizes - 1);
}
inline bool SafeMode(const PrefsStore* prefs) { return prefs && prefs->GetInt(kSafeModeKey, 0) > 0; }

// The shortest time a full change of the picture's brightness may take in
// the safe mode: a white-out or a black-out at least this long is a fade,
// never a flash (at 60 frames a second, a thirtieth of the way a frame).
inline constexpr float kSafeFadeSeconds = 0.5f;
// The most a light panel (a white flash) covers the picture in the safe
// mode: over the dark game a veil, a tenth of full brightness at the most.
inline constexpr float kSafeLightAlpha = 0.3f;
// The slowest a fade may go in the safe mode, for one that runs `seconds`.
inline float SafeFadeTime(const PrefsStore* prefs, float seconds) {
  return SafeMode(prefs) ? std::max(seconds, kSafeFadeSeconds) : seconds;
}

}  // namespace ky
