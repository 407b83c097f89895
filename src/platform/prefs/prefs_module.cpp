/*
 * Registers the caller's store by address; nothing is opened or loaded here.
 */
#include "platform/prefs/prefs_module.h"

namespace ky {

void InstallPrefs(Engine& engine, PrefsStore& store) { engine.SetService<PrefsStore>(&store); }

}  // namespace ky
