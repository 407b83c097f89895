/*
 * Holds the table of options and moves their values, and the key bindings, between the store and
 * the running game. Reads go through OptionValue, which looks the option up and forces the stored
 * value into its limits, so callers need no checks of their own. Writes follow one order: change
 * the value, store it, then tell the scene's listeners, who may read the new value back at once.
 * Bindings live in the input service while the game runs. LoadBindings fills them from the store,
 * and the later changes write each slot back.
 */
#include "game/core/options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/virtual_input.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

namespace {
// The store keeps the index, so reordering either of these lists would change the meaning of
// values already saved.
const std::vector<std::string_view> kOffOn{"オフ", "オン"};
const std::vector<std::string_view> kHoldToggle{"押している間", "切り替え"};

std::vector<OptionDef> MakeTable() {
  std::vector<OptionDef> t;
  auto slider = [&](std::string_view key, OptionTab tab, std::string_view label, float lo, float hi, float def) {
    OptionDef d;
    d.key = key;
    d.tab = tab;
    d.label = label;
    d.minValue = lo;
    d.maxValue = hi;
    d.defaultValue = def;
    t.push_back(d);
    // Points into the vector, so it is good only until the next row is added, which may move the
    // elements. The field of view row below is therefore finished before another is pushed.
    return &t.back();
  };
  auto choice = [&](std::string_view key, OptionTab tab, std::string_view label,
                    const std::vector<std::string_view>& choices, int def) {
    OptionDef d;
    d.key = key;
    d.tab = tab;
    d.label = label;
    d.choices = choices;
    // The highest index: two choices give 0 to 1, three give 0 to 2. The list must not be empty,
    // since an empty one marks a slider everywhere else.
    d.maxValue = static_cast<float>(choices.size() - 1);
    d.defaultValue = static_cast<float>(def);
    t.push_back(d);
  };

  // Sound rendered for headphones (OpenAL Soft's HRTF): above and behind
  // can be told apart, which speakers would blur.
  choice("hrtf", OptionTab::General, "ヘッドホン用の立体音響", kOffOn, 0);
  // Captures nothing, as `offered` is a plain function pointer. The device is asked at each call,
  // and without an audio device the option is not offered.
  t.back().offered = [](const Engine& e) {
    const AudioDevice* dev = e.Service<AudioDevice>();
    return dev && dev->hrtfAvailable();
  };

  // The look: the sensitivity is the one the title has always stored.
  slider("sensitive", OptionTab::Controls, "視点感度", 0, 1, 0.25f);
  choice("invertY", OptionTab::Controls, "上下の視点を反転", kOffOn, 0);
  // Run and crouch, held or toggled, apart for each way of playing: a
  // thumb on the glass is not a finger on a key.
  choice("runTouch", OptionTab::Controls, "走る（タッチ）", kHoldToggle, 1);
  choice("runKeys", OptionTab::Controls, "走る（キーボード）", kHoldToggle, 0);
  choice("runPad", OptionTab::Controls, "走る（ゲームパッド）", kHoldToggle, 0);
  choice("crouchTouch", OptionTab::Controls, "しゃがむ（タッチ）", kHoldToggle, 1);
  choice("crouchKeys", OptionTab::Controls, "しゃがむ（キーボード）", kHoldToggle, 1);
  choice("crouchPad", OptionTab::Controls, "しゃがむ（ゲームパッド）", kHoldToggle, 1);

  // Motion: each of the picture's movements can be calmed or stilled.
  slider("flashlightSway", OptionTab::Motion, "懐中電灯の揺れ", 0, 1, 1);
  slider("headBob", OptionTab::Motion, "歩くときの視点の揺れ", 0, 1, 1);
  slider("cameraShake", OptionTab::Motion, "画面の揺れ", 0, 1, 1);
  // Whole degrees are enforced when a value is read or set, but multiples of the step are not:
  // 72.4 becomes 72, not 70.
  OptionDef* fov = slider("fieldOfView", OptionTab::Motion, "視野角", 60, 90, 60);
  fov->step = 5;
  fov->wholeNumbers = true;
  // Seeing and hearing: the sounds as captions, and a picture that never
  // flashes.
  choice("captions", OptionTab::Access, "効果音の字幕", kOffOn, 0);
  choice("captionSize", OptionTab::Access, "字幕の大きさ", {"小", "中", "大"}, 1);
  choice("safeMode", OptionTab::Access, "点滅を抑える", kOffOn, 0);
  return t;
}
}  // namespace

const std::vector<OptionDef>& OptionTable() {
  // Built on the first call and constant from then on, so the pointers FindOption hands out stay
  // valid while the game runs.
  static const std::vector<OptionDef> table = MakeTable();
  return table;
}

const OptionDef* FindOption(std::string_view key) {
  for (const OptionDef& d : OptionTable())
    if (d.key == key) return &d;
  return nullptr;
}

std::string_view OptionTabLabel(OptionTab tab) {
  switch (tab) {
    case OptionTab::General: return "全般";
    case OptionTab::Controls: return "操作";
    case OptionTab::Motion: return "揺れと視野";
    case OptionTab::Access: return "見やすさ・聞こえ";
    case OptionTab::Count: break;
  }
  return {};
}

namespace {
float Clamp(const OptionDef& d, float v) {
  // An edited store can hold anything; NaN fails every comparison.
  if (!(v == v)) return d.defaultValue;
  // Clamping before rounding cannot leave the range, because the limits of every rounded option
  // are whole numbers. A stored 7 for an on/off choice becomes 1, and a field of view of 97.3
  // becomes 90.
  v = std::clamp(v, d.minValue, d.maxValue);
  if (!d.choices.empty() || d.wholeNumbers) v = std::round(v);
  return v;
}
}  // namespace

float OptionValue(const Engine& engine, std::string_view key) {
  const OptionDef* d = FindOption(key);
  if (!d) return 0;
  const PrefsStore* prefs = engine.Service<PrefsStore>();
  if (!prefs) return d->defaultValue;
  // Choices are stored as ints and sliders as floats. SetOption makes the same split, and the two
  // must agree or a saved value would be read as the wrong type.
  if (!d->choices.empty()) return Clamp(*d, static_cast<float>(prefs->GetInt(key, static_cast<int>(d->defaultValue))));
  return Clamp(*d, prefs->GetFloat(key, d->defaultValue));
}

// The cast loses nothing for a choice, which is already rounded. For a slider it drops the
// fraction: a sensitivity of 0.25 gives 0.
int OptionChoice(const Engine& engine, std::string_view key) { return static_cast<int>(OptionValue(engine, key)); }

void SetOption(Engine& engine, std::string_view key, float value) {
  const OptionDef* d = FindOption(key);
  if (!d) return;
  value = Clamp(*d, value);
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) {
    if (d->choices.empty())
      prefs->SetFloat(key, value);
    else
      prefs->SetInt(key, static_cast<int>(value));
  }
  // Comes after the store is written, because listeners such as CameraMotion fetch the value again
  // through OptionValue. An unknown key has returned earlier and tells nobody.
  if (Scene* scene = engine.scene()) NotifyOptionChanged(*scene, key);
}

void NotifyOptionChanged(Scene& scene, std::string_view key) {
  // Listeners may change the scene's objects; walk a copy of the list.
  std::vector<OptionListener*> listeners;
  for (const auto& o : scene.objects())
    for (const auto& c : o->components())
      if (auto* l = dynamic_cast<OptionListener*>(c.get())) listeners.push_back(l);
  for (OptionListener* l : listeners) l->OnOptionChanged(key);
}

namespace {
// The action goes in by name rather than by number, so reordering the enum does not hand saved
// keys to other actions.
std::string SlotKey(InputBindings::Action a, bool pad, int slot) {
  return "bind." + std::string(InputBindings::ActionName(a)) + (pad ? ".pad" : ".key") + std::to_string(slot);
}

void Tell(Engine& engine) {
  if (Scene* scene = engine.scene()) NotifyOptionChanged(*scene, kBindingsChanged);
}
}  // namespace

std::string_view ActionLabel(InputBindings::Action a) {
  using B = InputBindings;
  switch (a) {
    case B::kWalkForward: return "前へ歩く";
    case B::kWalkBack: return "後ろへ歩く";
    case B::kWalkLeft: return "左へ歩く";
    case B::kWalkRight: return "右へ歩く";
    case B::kHand: return "調べる・拾う";
    case B::kRun: return "走る";
    case B::kCrouch: return "しゃがむ";
    case B::kConfirm: return "次の文へ・やり直す";
    case B::kPause: return "メニュー";
    case B::kHelp: return "ヘルプ";
    case B::kBattery: return "電池";
    case B::kInventory: return "持ち物";
    case B::kFrames: return "フレーム表示";
    case B::kFullscreen: return "全画面";
    case B::kScreenshot: return "スクリーンショット";
    case B::kDebug: return "デバッグ表示";
    case B::kActionCount: break;
  }
  return {};
}

// Works in layers: defaults first, stored slots over them, then duplicates emptied. Nothing is
// written back and no listener is told.
void LoadBindings(Engine& engine) {
  auto* input = engine.Service<VirtualInput>();
  const PrefsStore* prefs = engine.Service<PrefsStore>();
  if (!input) return;
  InputBindings& b = input->bindings;
  b.Reset();
  if (!prefs) return;
  for (int a = 0; a < InputBindings::kActionCount; ++a)
    for (bool pad : {false, true})
      for (int s = 0; s < InputBindings::kSlots; ++s) {
        const auto action = static_cast<InputBindings::Action>(a);
        // Absence needs a value of its own, -2, because -1 is what an emptied slot stores and must
        // not bring the default back.
        const int code = prefs->GetInt(SlotKey(action, pad, s), -2);
        if (code == -2) continue;  // never changed: the default
        b.Set(action, pad, s, code < 0 || code > 4095 ? InputBindings::kNone : code);
      }
  // One key, one action: the first slot that holds a code keeps it.
  for (int a = 0; a < InputBindings::kActionCount; ++a)
    for (bool pad : {false, true})
      for (int s = 0; s < InputBindings::kSlots; ++s) {
        const auto action = static_cast<InputBindings::Action>(a);
        // A separate pass, because duplicates are normal halfway through loading. If two actions
        // have swapped keys, the first one loaded briefly shares its key with the other's default
        // until that slot is read too.
        const InputBindings::Holder h = b.HolderOf(pad, b.Code(action, pad, s));
        if (h && !(h.action == action && h.slot == s)) b.Set(action, pad, s, InputBindings::kNone);
      }
}

bool Rebind(Engine& engine, InputBindings::Action a, bool pad, int slot, int code, InputBindings::Holder* holder) {
  auto* input = engine.Service<VirtualInput>();
  if (!input || !input->bindings.Bind(a, pad, slot, code, holder)) return false;
  // Stores the code read back from the bindings, so the store matches what the input really holds.
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) prefs->SetInt(SlotKey(a, pad, slot), input->bindings.Code(a, pad, slot));
  Tell(engine);
  return true;
}

void ClearBinding(Engine& engine, InputBindings::Action a, bool pad, int slot) {
  auto* input = engine.Service<VirtualInput>();
  if (!input) return;
  input->bindings.Set(a, pad, slot, InputBindings::kNone);
  // The empty slot is stored explicitly. Without an entry, the next load would restore the default
  // key.
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) prefs->SetInt(SlotKey(a, pad, slot), InputBindings::kNone);
  Tell(engine);
}

void ResetControls(Engine& engine) {
  auto* input = engine.Service<VirtualInput>();
  PrefsStore* prefs = engine.Service<PrefsStore>();
  if (input) input->bindings.Reset();
  // Defaults are written out slot by slot, replacing the player's saved codes. Without the input
  // service there are no defaults to copy, so the stored bindings stay, though the options below
  // are still reset.
  if (prefs && input)
    for (int a = 0; a < InputBindings::kActionCount; ++a)
      for (bool pad : {false, true})
        for (int s = 0; s < InputBindings::kSlots; ++s) {
          const auto action = static_cast<InputBindings::Action>(a);
          prefs->SetInt(SlotKey(action, pad, s), input->bindings.Code(action, pad, s));
        }
  // Each SetOption tells the listeners about its own key. The bindings are announced once, at the
  // end, when everything is back in place.
  for (const OptionDef& d : OptionTable())
    if (d.tab == OptionTab::Controls) SetOption(engine, d.key, d.defaultValue);
  Tell(engine);
}

}  // namespace ky
