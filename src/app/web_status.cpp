#include "web_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <typeindex>
#include <typeinfo>

#include "app_modules.h"
#include "platform/audio/audio_device.h"
#include "window_loop.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/interruption.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs_store.h"
#include "platform/text/string_tables.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

#include "game/core/pause_script.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define KY_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define KY_WEB_EXPORT
#endif

namespace ky {

namespace {

App* statusApp = nullptr;
constexpr double kDegrees = 57.29577951308232;

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Number(double v) {
  // JSON has no NaN or infinity, so either would make the whole object unparsable.
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

}  // namespace

std::string WebStatusJson(App& app, long framesDrawn) {
  Engine& e = app.engine();
  std::string json = "{\"frames\":" + std::to_string(framesDrawn) + ",\"time\":" + Number(e.clock().time);
  json += ",\"width\":" + std::to_string(e.screen.width) + ",\"height\":" + std::to_string(e.screen.height);
  // The game's own time on sound, in ms (the browser's audio thread apart).
  if (const AudioDevice* audio = e.Service<AudioDevice>()) json += ",\"audioMs\":" + Number(audio->cpuSeconds() * 1e3);
  // Screen pixels per CSS pixel, and the safe area's insets in screen pixels (left, top, right, bottom).
  const Engine::Screen::Insets& in = e.screen.safeArea;
  json += ",\"pixelsPerPoint\":" + Number(e.screen.pixelsPerPoint) + ",\"safeArea\":[" + Number(in.left) + "," +
          Number(in.top) + "," + Number(in.right) + "," + Number(in.bottom) + "]";
  Scene* scene = e.scene();
  json += ",\"scene\":" + (scene ? Quoted(scene->name()) : std::string("null"));
  // The page speaks to the player in the game's language.
  if (const StringTables* tables = e.Service<StringTables>())
    json += ",\"lang\":" + Quoted(tables->localeCode());
  // In a run's scene: whether it is in play, the world not paused (the page
  // keeps the screen on then, and takes the back gesture for the menu).
  if (const PauseScript* pause = PauseScript::instance.Get())
    json += std::string(",\"playing\":") + (pause->IsPaused() ? "false" : "true");
  GameObject* player = scene ? scene->FindWithTag("Player") : nullptr;
  if (player) {
    Vec3 p = player->transform().position();
    Vec3 f = player->transform().forward();
    json += ",\"player\":[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
    json += ",\"heading\":" + Number(std::atan2(f.x, f.z) * kDegrees);
    if (auto* cam = player->GetComponentInChildren<Camera>()) {
      Vec3 cf = cam->gameObject().transform().forward();
      json += ",\"pitch\":" + Number(std::asin(std::clamp(cf.y, -1.0f, 1.0f)) * kDegrees);
    }
  }
  return json + "}";
}

std::string WebRectJson(App& app, const std::string& path) {
  Engine& e = app.engine();
  Scene* scene = e.scene();
  GameObject* object = scene ? scene->Find(path) : nullptr;
  auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect) return "null";
  Canvas* canvas = rect->canvas();
  const Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
  Vec3 corners[4];
  rect->GetWorldCorners(corners);
  // The bounds start inside out, so the first corner replaces all four; the result encloses the
  // rectangle even when it is rotated.
  float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
  for (const Vec3& c : corners) {
    Vec2 p = WorldToScreenPoint(camera, c);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  // Screen points count up from the bottom; the page counts down from the top.
  const float h = static_cast<float>(e.screen.height);
  // On a 720-pixel-high screen, a top of 700 and a bottom of 600 become 20 and 120.
  return "{\"rect\":[" + Number(left) + "," + Number(h - top) + "," + Number(right) + "," + Number(h - bottom) +
         "],\"visible\":" + (object->activeInHierarchy() ? "true" : "false") + "}";
}

void SetWebStatusApp(App* app) { statusApp = app; }

#ifdef __EMSCRIPTEN__
// web/page.js answers; a page without the hook has everything packed already.
EM_JS(int, PageHasScene, (const char* name), {
  return Module.kurayamiSceneReady ? (Module.kurayamiSceneReady(UTF8ToString(name)) ? 1 : 0) : 1;
});

void InstallWebSceneGate(App& app) {
  app.engine().SetSceneGate([](std::string_view name) { return PageHasScene(std::string(name).c_str()) != 0; });
}
#else
void InstallWebSceneGate(App&) {}
#endif

}  // namespace ky

// The page's hooks, called from JavaScript (ccall).
extern "C" {

KY_WEB_EXPORT const char* ky_web_status() {
  // Static, so the returned pointer outlives the call; the next call overwrites the text.
  static std::string last;
  last = ky::statusApp ? ky::WebStatusJson(*ky::statusApp, ky::WindowFramesDrawn()) : std::string("{}");
  return last.c_str();
}

KY_WEB_EXPORT const char* ky_web_rect(const char* path) {
  static std::string last;
  last = ky::statusApp && path ? ky::WebRectJson(*ky::statusApp, path) : std::string("null");
  return last.c_str();
}

// The page saw the player taken away (tab hidden or closed, phone upright,
// focus lost, the back gesture): the game pauses into its menu.
KY_WEB_EXPORT void ky_web_interrupt() {
  if (ky::statusApp) ky::NotifyInterrupted(ky::statusApp->engine());
}

// The page's env(safe-area-inset-*) in CSS pixels, sent at start and on
// every resize or turn of the phone.
KY_WEB_EXPORT void ky_web_safe_area(double left, double top, double right, double bottom) {
  ky::SetPageSafeArea(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                      static_cast<float>(bottom));
}

// Calls the operation `op` (no argument) of the first component of the
// object at `path` that has it, as a scene's event would; false when there is
// none. The browser test uses it to bring about moments it cannot play to
// quickly (a catch).
KY_WEB_EXPORT int ky_web_op(const char* path, const char* op) {
  if (!ky::statusApp || !path || !op) return 0;
  ky::Engine& e = ky::statusApp->engine();
  ky::GameObject* object = e.scene() ? e.scene()->Find(path) : nullptr;
  if (!object) return 0;
  for (const auto& c : object->components()) {
    const ky::ComponentType* type = c->type();
    const ky::Operation* operation = type ? type->FindOperation(op) : nullptr;
    if (operation && operation->arg == ky::ArgKind::None) {
      operation->call(*c, ky::OpArg{});
      return 1;
    }
  }
  return 0;
}

// Stores an integer in the game's progress store, through the same write
// (and the same copy to IndexedDB) as every save of the game; the browser
// test uses it to check that a reload keeps what was written.
KY_WEB_EXPORT void ky_web_set_pref(const char* key, int value) {
  if (ky::statusApp && key) ky::statusApp->prefs().SetInt(key, value);
}

// A saved value: the integer or float stored under `key`, NaN when missing.
KY_WEB_EXPORT double ky_web_pref(const char* key) {
  if (!ky::statusApp || !key) return std::numeric_limits<double>::quiet_NaN();
  ky::PrefsStore& prefs = ky::statusApp->prefs();
  // This value marks "no integer stored", so a saved 0 is still returned as 0 and only a missing
  // integer leads to the float lookup.
  constexpr int kMissing = std::numeric_limits<int>::min();
  if (int i = prefs.GetInt(key, kMissing); i != kMissing) return i;
  float f = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  return f;
}
}
