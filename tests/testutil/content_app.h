// The game's app on the shipped content (and the test and benchmark scenes), with its progress kept in memory and
// its log captured: the start of every test that draws or bakes a scene
// through the game's own modules.
#pragma once
#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "testutil/dev_content.h"

namespace ky {

struct ContentApp {
  CaptureLog log;
  App app{log, Options()};
  Engine& engine = app.engine();

  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.moreContentDirs = test::DevContentDirs();
    o.memoryPrefs = true;
    return o;
  }
};

}  // namespace ky
