// The prefs module: the saved progress store as an engine service.
#pragma once
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

// Makes `store` the engine's PrefsStore service; the store must outlive the engine's use of it.
void InstallPrefs(Engine& engine, PrefsStore& store);

}  // namespace ky
