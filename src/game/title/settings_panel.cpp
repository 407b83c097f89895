/*
 * Builds the options page once, from the scene's own rows, the option table and the input actions,
 * then runs it by stick and keys. Each row joins rows_ with a tab, a height and its focusable
 * items; TabRows picks those of the current tab and Layout shows the ones that fit from first_ on.
 * The focus is a row index into that list plus an item index, with -1 for the tab strip and the
 * row count for the footer. Controls write through SetOption, and OnOptionChanged redraws them.
 * While a slot listens for a new binding, the page's other keys rest.
 */
#include "game/title/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/story/zarn_localization_script.h"
#include "game/title/key_focus.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localized_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
constexpr Color kButtonColor{0.12f, 0.1f, 0.1f, 0.88f};
constexpr Color kTextColor{0.9f, 0.88f, 0.85f, 1};
constexpr Color kMarkColor{0.85f, 0.1f, 0.08f, 1};
constexpr float kFontSize = 36;
constexpr float kGap = 24;  // between two controls of a row: apart for a thumb

RectTransform& Place(GameObject& o, Vec2 at, Vec2 size) {
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return *rt;
}

// Anchored to the parent's corners with no size of its own, so the object follows the parent's
// size.
RectTransform& Stretch(GameObject& o) {
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  return *rt;
}

// Only texts that are string keys may be localized. Values, slot names and status lines pass
// false, because the panel composes them itself and a LocalizedText would fill in its own text on
// a language change.
Text& Label(GameObject& o, std::string_view text, float size, TextAlignment align, bool localized) {
  auto* t = o.AddComponent<Text>();
  t->text = std::string(text);
  t->fontSize = size;
  t->alignment = align;
  t->color = kTextColor;
  t->raycastTarget = false;
  t->bestFit = true;
  t->minFontSize = 24;
  if (localized) o.AddComponent<LocalizedText>();
  return *t;
}

// A bar under a button's label, its centre 10 units above the bottom edge and its ends 20 units in
// from the sides: for a button 80 high it sits at y = -30. ShowValue or ShowTab then decides which
// mark of a group is visible.
GameObject& Mark(Scene& scene, GameObject& parent, float width, float height) {
  GameObject& m = scene.CreateObject("Mark", &parent);
  Place(m, {0, -height / 2 + 10}, {width - 40, 6});
  auto* img = m.AddComponent<Image>();
  img->color = kMarkColor;
  img->raycastTarget = false;
  return m;
}
}  // namespace

// ---- building ----

Button& SettingsPanel::MakeButton(GameObject& parent, std::string_view name, std::string_view label, Vec2 at,
                                  Vec2 size, float fontSize, bool localized) {
  GameObject& o = scene().CreateObject(std::string(name), &parent);
  Place(o, at, size);
  auto* img = o.AddComponent<Image>();
  img->color = kButtonColor;
  img->raycastTarget = true;
  auto* b = o.AddComponent<Button>();
  GameObject& l = scene().CreateObject("Label", &o);
  Stretch(l);
  Label(l, label, fontSize, TextAlignment::MiddleCenter, localized);
  return *b;
}

// Adds the row of one option: a slider when it has no choices, else a button per choice, whose
// index is the value stored. The order of items and marks matters: ShowValue and the stick's step
// look for the slider in items[0], and marks[i] belongs to choice i.
GameObject& SettingsPanel::MakeRow(const OptionDef& def, GameObject& parent) {
  GameObject& row = scene().CreateObject(std::string(def.key), &parent);
  Place(row, {0, 0}, {1800, rowHeight});
  GameObject& caption = scene().CreateObject("Caption", &row);
  const float captionWidth = controlX - captionX - kGap;
  Place(caption, {captionX + captionWidth / 2, 0}, {captionWidth, rowHeight - kGap});
  Label(caption, def.label, kFontSize, TextAlignment::MiddleLeft, true);

  Row r;
  r.object = &row;
  r.tab = def.tab;
  r.key = def.key;
  r.height = rowHeight;
  Engine& eng = engine();
  // The listeners outlive this call, so they hold their own copy of the key. The engine is held by
  // reference and must outlive the controls.
  const std::string key(def.key);
  if (def.choices.empty()) {
    GameObject& track = scene().CreateObject("Slider", &row);
    Place(track, {controlX + controlWidth / 2, 0}, {controlWidth, 36});
    auto* img = track.AddComponent<Image>();
    img->color = {1, 1, 1, 0.18f};
    img->raycastTarget = true;
    // The track takes taps over the whole height of the row, as a finger
    // needs, through a clear area around it.
    GameObject& area = scene().CreateObject("Area", &track);
    Place(area, {0, 0}, {controlWidth, rowHeight - kGap});
    auto* clear = area.AddComponent<Image>();
    clear->color = {0, 0, 0, 0};
    clear->raycastTarget = true;
    GameObject& fill = scene().CreateObject("Fill", &track);
    auto& fillRect = Stretch(fill);
    auto* fi = fill.AddComponent<Image>();
    fi->color = {0.8f, 0.75f, 0.7f, 0.75f};
    fi->raycastTarget = false;
    GameObject& handle = scene().CreateObject("Handle", &track);
    auto& handleRect = Place(handle, {0, 0}, {28, 64});
    auto* hi = handle.AddComponent<Image>();
    hi->color = {1, 0.95f, 0.9f, 1};
    hi->raycastTarget = false;
    auto* s = track.AddComponent<Slider>();
    s->minValue = def.minValue;
    s->maxValue = def.maxValue;
    s->wholeNumbers = def.wholeNumbers;
    s->fillRect = &fillRect;
    s->handleRect = &handleRect;
    s->onValueChanged.AddListener([&eng, key](float v) { SetOption(eng, key, v); });
    // ShowValue finds this object by its name and writes the number into it.
    GameObject& value = scene().CreateObject("Value", &row);
    Place(value, {controlX + controlWidth + kGap + 70, 0}, {140, rowHeight - kGap});
    Label(value, "", kFontSize, TextAlignment::MiddleLeft, false);
    r.items.push_back(s);
  } else {
    GameObject& buttons = scene().CreateObject("Choices", &row);
    Place(buttons, {controlX + controlWidth / 2, 0}, {controlWidth, rowHeight});
    const int n = static_cast<int>(def.choices.size());
    // The buttons share the width left after the gaps. With a controlWidth of 900 and three
    // choices, w is (900 - 48) / 3 = 284 and the centres fall at -308, 0 and 308.
    const float w = (controlWidth - kGap * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float h = rowHeight - kMinTouchGapUnits;  // a thumb's gap to the next row's buttons
    for (int i = 0; i < n; ++i) {
      const float x = -controlWidth / 2 + w / 2 + static_cast<float>(i) * (w + kGap);
      Button& b = MakeButton(buttons, "Choice" + std::to_string(i), def.choices[static_cast<std::size_t>(i)], {x, 0},
                             {w, h}, kFontSize, true);
      b.onClick.AddListener([&eng, key, i] { SetOption(eng, key, static_cast<float>(i)); });
      r.items.push_back(&b);
      r.marks.push_back(&Mark(scene(), b.gameObject(), w, h));
    }
  }
  rows_.push_back(std::move(r));
  return row;
}

// ---- keys and buttons ----

namespace {
constexpr float kListenSeconds = 5;

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Gamepad button names are string keys and go through the translation, while key names are shown
// as KeyName gives them.
std::string SlotName(const InputBindings& b, InputBindings::Action a, bool pad, int slot) {
  const int code = b.Code(a, pad, slot);
  if (code == InputBindings::kNone) return "—";
  return pad ? ZarnLocalizationScript::GetText(PadButtonName(code)) : KeyName(code);
}
}  // namespace

// Adds the row of one input action. The row's key stays empty, so ShowValue passes it over;
// ShowBindings and BindingRow find it by its action.
void SettingsPanel::MakeBindingRow(InputBindings::Action a, GameObject& parent) {
  GameObject& row = scene().CreateObject("Bind_" + std::string(InputBindings::ActionName(a)), &parent);
  Place(row, {0, 0}, {1800, rowHeight});
  GameObject& caption = scene().CreateObject("Caption", &row);
  const float captionWidth = controlX - captionX - kGap;
  Place(caption, {captionX + captionWidth / 2, 0}, {captionWidth, rowHeight - kGap});
  Label(caption, ActionLabel(a), kFontSize, TextAlignment::MiddleLeft, true);
  Row r;
  r.object = &row;
  r.tab = OptionTab::Controls;
  r.action = a;
  r.height = rowHeight;
  // Two keys, then two gamepad buttons, a little apart from the keys.
  const float w = (controlWidth - kGap * 4) / 4, h = rowHeight - kGap;
  // Index i carries both device and slot: 0 and 1 are the keyboard's slots, 2 and 3 the gamepad's,
  // so i % 2 is the slot. The width leaves out four gaps, three between the buttons and one more
  // before the gamepad's, so the last button ends exactly at controlX + controlWidth.
  for (int i = 0; i < 4; ++i) {
    const bool pad = i >= 2;
    // An action without gamepad use gets no buttons there, and ShowBindings skips the empty slots.
    if (pad && !InputBindings::HasPad(a)) continue;
    const float x = controlX + w / 2 + static_cast<float>(i) * (w + kGap) + (pad ? kGap : 0);
    Button& b = MakeButton(row, pad ? "Pad" + std::to_string(i - 2) : "Key" + std::to_string(i), "", {x, 0}, {w, h},
                           kFontSize, false);
    if (pad) b.gameObject().GetComponent<Image>()->color = {0.1f, 0.11f, 0.14f, 0.88f};
    b.onClick.AddListener([this, a, pad, i, &b] { Listen(a, pad, i % 2, &b); });
    r.slots[static_cast<std::size_t>(i)] = &b;
    r.items.push_back(&b);
  }
  rows_.push_back(std::move(r));
}

void SettingsPanel::MakeResetRow(GameObject& parent) {
  GameObject& row = scene().CreateObject("ResetControls", &parent);
  Place(row, {0, 0}, {1800, rowHeight});
  GameObject& caption = scene().CreateObject("Caption", &row);
  const float captionWidth = controlX - captionX - kGap;
  Place(caption, {captionX + captionWidth / 2, 0}, {captionWidth, rowHeight - kGap});
  Label(caption, "操作の初期設定", kFontSize, TextAlignment::MiddleLeft, true);
  const float w = controlWidth / 2;
  Button& b = MakeButton(row, "Reset", "初期設定に戻す", {controlX + w / 2, 0}, {w, rowHeight - kGap}, kFontSize, true);
  Engine& eng = engine();
  b.onClick.AddListener([this, &eng] {
    // Listening ends first, so a pending slot cannot take the next press and bind it over the
    // restored defaults.
    StopListening();
    ResetControls(eng);
    Say(ZarnLocalizationScript::GetText("キーとボタンを初期設定に戻しました"), 3);
  });
  Row r;
  r.object = &row;
  r.tab = OptionTab::Controls;
  r.height = rowHeight;
  r.items.push_back(&b);
  rows_.push_back(std::move(r));
}

// Writes the label of every slot again. The slot that is listening shows an ellipsis, so
// listening_ must already be set or cleared when this is called.
void SettingsPanel::ShowBindings() {
  const auto* input = engine().Service<VirtualInput>();
  if (!input) return;
  for (const Row& r : rows_) {
    if (r.action < 0) continue;
    const auto a = static_cast<InputBindings::Action>(r.action);
    for (int i = 0; i < 4; ++i) {
      Button* b = r.slots[static_cast<std::size_t>(i)];
      if (!b) continue;
      if (auto* t = b->gameObject().FindChild("Label")->GetComponent<Text>())
        t->text = b == listening_ ? "…" : SlotName(input->bindings, a, i >= 2, i % 2);
    }
  }
}

// Shows a status line for the given time, which OnFrame counts down. An empty text hides the line
// at once. Before Build has made the line, the call does nothing.
void SettingsPanel::Say(std::string text, float seconds) {
  if (!status_) return;
  status_->text = std::move(text);
  statusLeft_ = seconds;
  status_->gameObject().SetActive(!status_->text.empty());
}

void SettingsPanel::Listen(InputBindings::Action a, bool pad, int slot, Button* b) {
  // The same control again gives up; another one listens in its place.
  if (listening_ == b) {
    StopListening();
    Say("", 0);
    return;
  }
  // Must come before the fields are set: it ends the listening of another slot and takes down the
  // input's flag, which is raised again below.
  StopListening();
  listening_ = b;
  listenAction_ = a;
  listenPad_ = pad;
  listenSlot_ = slot;
  listenLeft_ = kListenSeconds;
  listenFresh_ = true;
  if (auto* input = engine().Service<VirtualInput>()) input->listening = true;
  Say(ZarnLocalizationScript::GetText(pad ? "使うボタンを押してください（Esc：やめる　Backspace：空にする）"
                                          : "使うキーを押してください（Backspace：空にする）"),
      kListenSeconds);
  ShowBindings();
}

// Does nothing when no slot is listening, so it can be called at any point. listening_ is cleared
// before the redraw, so that the slot shows its binding again.
void SettingsPanel::StopListening() {
  if (!listening_) return;
  listening_ = nullptr;
  if (auto* input = engine().Service<VirtualInput>()) input->listening = false;
  ShowBindings();
}

// Runs one frame of the listening. The result is true on the frame that ends it by a press or by
// time as well, so OnFrame does not also take the press just bound as a command to the page. It is
// false when no slot listens or the slot has been hidden.
bool SettingsPanel::Listening(float dt) {
  if (!listening_) return false;
  auto* input = engine().Service<VirtualInput>();
  if (!input || !listening_->gameObject().activeInHierarchy()) {
    StopListening();
    return false;
  }
  // The press that started listening is not the key to bind.
  if (listenFresh_) {
    listenFresh_ = false;
    return true;
  }
  const int key = input->keyDown(), pad = input->padDown();
  // The clear key is tested first, for gamepad slots too, so it never reaches Rebind from here.
  // The cancel key gives up only for a gamepad slot; for a keyboard slot it goes on to Rebind like
  // any other key.
  if (key == InputBindings::ClearKey()) {
    ClearBinding(engine(), listenAction_, listenPad_, listenSlot_);
    StopListening();
    Say("", 0);
  } else if (listenPad_ && key == InputBindings::CancelKey()) {
    StopListening();
    Say("", 0);
  } else if ((listenPad_ ? pad : key) != InputBindings::kNone) {
    const int code = listenPad_ ? pad : key;
    InputBindings::Holder holder;
    const InputBindings::Action a = listenAction_;
    const bool asPad = listenPad_;
    const int slot = listenSlot_;
    // Listening ends before the rebind, so that a redraw raised by the change shows the slot's
    // binding and not the ellipsis.
    StopListening();
    if (Rebind(engine(), a, asPad, slot, code, &holder)) {
      Say("", 0);
    } else if (holder) {
      // The binding was refused because another action holds the code: the message names both, so
      // the player knows which one to free.
      const std::string name =
          asPad ? ZarnLocalizationScript::GetText(PadButtonName(code)) : KeyName(InputBindings::Canonical(code));
      std::string text = ZarnLocalizationScript::GetText("「{key}」は「{action}」に使われています");
      text = Replace(Replace(text, "{key}", name), "{action}", ZarnLocalizationScript::GetText(ActionLabel(holder.action)));
      Say(text, 4);
    }
  } else if ((listenLeft_ -= dt) <= 0) {
    StopListening();
    Say("", 0);
  }
  return true;
}

void SettingsPanel::OnDisable() {
  // A scene going away disables everything at once: its objects may be
  // gone already, but the input must not stay deaf.
  if (scene().lifeToken().expired()) {
    // Only the flag and the pointer are reset on this path; StopListening and Say would write to
    // labels.
    if (listening_)
      if (auto* input = engine().Service<VirtualInput>()) input->listening = false;
    listening_ = nullptr;
    return;
  }
  StopListening();
  Say("", 0);
}

GameObject* SettingsPanel::BindingRow(InputBindings::Action a) const {
  for (const Row& r : rows_)
    if (r.action == a) return r.object;
  return nullptr;
}

// tabOrder_ lists the tabs that have at least one row, so rows_ must be complete by now. tab_ and
// the button indices count within tabOrder_, not within OptionTab. With fewer than two tabs there
// is no strip, and MoveRow steps over its empty item list.
void SettingsPanel::MakeTabs() {
  tabOrder_.clear();
  for (int t = 0; t < static_cast<int>(OptionTab::Count); ++t) {
    const auto tab = static_cast<OptionTab>(t);
    if (std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.tab == tab; })) tabOrder_.push_back(tab);
  }
  const int n = static_cast<int>(tabOrder_.size());
  if (n < 2) return;  // one page needs no tabs
  // Up to four tabs are 400 wide; more of them share 1700 units. Five give (1700 - 96) / 5 = 320.8
  // each.
  const float width = std::min(400.0f, (1700 - kGap * static_cast<float>(n - 1)) / static_cast<float>(n));
  const float h = rowHeight - kMinTouchGapUnits;
  GameObject& strip = scene().CreateObject("Tabs", content_);
  strip_ = &strip;
  Place(strip, {0, 0}, {1800, h});
  for (int i = 0; i < n; ++i) {
    // Centres the strip on 0: four tabs of 400 sit at -636, -212, 212 and 636.
    const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * (width + kGap);
    Button& b = MakeButton(strip, "Tab" + std::to_string(i), OptionTabLabel(tabOrder_[static_cast<std::size_t>(i)]),
                           {x, 0}, {width, h}, kFontSize, true);
    // After a tap the focus goes to the tab itself, since the row that had it may belong to the
    // tab just left.
    b.onClick.AddListener([this, i] {
      ShowTab(i);
      focusRow_ = -1;
      focusItem_ = i;
    });
    tabButtons_.push_back(&b);
    tabMarks_.push_back(&Mark(scene(), b.gameObject(), width, h));
  }
}

// Sets only the horizontal place of the arrows. Their height on the page and whether they show
// change with the rows, so Layout takes care of both.
void SettingsPanel::MakeArrows() {
  const float size = rowHeight - kGap;
  up_ = &MakeButton(*content_, "ScrollUp", "▲", {0, 0}, {size, size}, 40, false);
  down_ = &MakeButton(*content_, "ScrollDown", "▼", {0, 0}, {size, size}, 40, false);
  // At the right edge, whatever the screen's width.
  for (Button* b : {up_, down_}) {
    auto* rt = b->gameObject().GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 0.5f};
    // Counted from the right edge of the page: the arrow's own edge ends up 30 units inside it.
    rt->anchoredPosition.x = -size / 2 - 30;
  }
  up_->onClick.AddListener([this] { Scroll(-1); });
  down_->onClick.AddListener([this] { Scroll(1); });
}

// Runs once, from OnStart, and the order counts. The scene's rows come first in rows_ and so lead
// their tab, every row must be in before MakeTabs looks for the tabs in use, and the values are
// filled in once all controls exist.
void SettingsPanel::Build() {
  built_ = true;
  // The page's own rows keep their places across; their heights, with a
  // little room between, set how many fit.
  for (GameObject* o : rows) {
    if (!o) continue;
    Row r;
    r.object = o;
    std::vector<Slider*> sliders;
    std::vector<Button*> buttons;
    o->GetComponentsInChildren(sliders, true);
    o->GetComponentsInChildren(buttons, true);
    for (Slider* s : sliders) r.items.push_back(s);
    for (Button* b : buttons) r.items.push_back(b);
    // The row and whatever hangs below or above it (the test picture's
    // help line) are kept clear of the next row.
    auto* rt = o->GetComponent<RectTransform>();
    // hi and lo are the row's reach above and below its own centre, so lo is negative. Without a
    // RectTransform the row counts as rowHeight tall.
    float hi = rt ? rt->sizeDelta.y / 2 : rowHeight / 2, lo = -hi;
    for (GameObject* c : o->children())
      if (auto* crt = c->GetComponent<RectTransform>()) {
        // The children's rectangles are given in the row's space; taking off the row's centre
        // makes them comparable with hi and lo.
        const Rect cr = crt->rectInParentSpace();
        const Rect own = rt ? rt->rect() : Rect{0, 0, 0, 0};
        hi = std::max(hi, cr.y + cr.height - own.center().y);
        lo = std::min(lo, cr.y - own.center().y);
      }
    // Ten units are kept free on each side. A row 100 high whose help line reaches down to -90 has
    // hi = 50 and lo = -90, so above is 60 and the height is 160.
    r.above = hi + 10;
    r.height = hi - lo + 20;
    // A slider's or a button's hit area is taller than its drawing: the
    // row keeps a thumb's target and the gap to the next clear.
    if (!r.items.empty()) {
      const float least = kMinTouchUnits + kMinTouchGapUnits;
      r.above = std::max(r.above, least / 2);
      // Both halves get at least half of the minimum. With a least of 120, a row reaching from 20
      // to -20 grows from a height of 60 to 120, with 60 of it above the centre.
      r.height = std::max(r.height, r.above + std::max(-lo + 10, least / 2));
    }
    rows_.push_back(std::move(r));
  }
  // Made inside a hidden container, so that each control is complete
  // before it wakes.
  content_ = &scene().CreateObject("Options", &gameObject());
  content_->SetActive(false);
  Stretch(*content_);
  // An option without an `offered` test gets a row in any case. The test is asked only while
  // building, so a later change of its answer adds or removes no row.
  for (const OptionDef& def : OptionTable())
    if (!def.offered || def.offered(engine())) MakeRow(def, *content_);
  for (int a = 0; a < InputBindings::kActionCount; ++a) MakeBindingRow(static_cast<InputBindings::Action>(a), *content_);
  MakeResetRow(*content_);
  GameObject& status = scene().CreateObject("Status", content_);
  Place(status, {0, 0}, {1300, 56});
  status_ = &Label(status, "", 32, TextAlignment::MiddleCenter, false);
  status.SetActive(false);
  MakeTabs();
  MakeArrows();
  content_->SetActive(true);
  for (const Row& r : rows_) ShowValue(r);
  ShowBindings();
  // The highlight is drawn over everything the page has made.
  if (highlight) {
    GameObject& h = highlight->gameObject();
    GameObject* parent = h.parent();
    // Leaving its parent and coming back puts the highlight behind the other children in order,
    // and so on top when drawn.
    h.SetParent(content_, false);
    h.SetParent(parent, false);
  }
}

// Redraws one option row from the option's current value. Rows without a key, such as the scene's
// own and the bindings, are left alone.
void SettingsPanel::ShowValue(const Row& row) {
  if (row.key.empty()) return;
  const OptionDef* def = FindOption(row.key);
  if (!def) return;
  const float v = OptionValue(engine(), row.key);
  if (def->choices.empty()) {
    // Set without notifying, because the slider's listener would store the value again as if the
    // player had moved it.
    if (auto* s = dynamic_cast<Slider*>(row.items.empty() ? nullptr : row.items[0])) s->SetValueWithoutNotify(v);
    if (GameObject* value = row.object->FindChild("Value"))
      if (auto* t = value->GetComponent<Text>()) {
        // Degrees for an angle, else a share of the full effect.
        const bool whole = def->wholeNumbers;
        // The share is counted from the lower end of the range: 1.25 between 0.5 and 1.5 shows as
        // 75%. Whole numbers are shown as they are.
        const int shown = whole ? static_cast<int>(std::lround(v))
                                : static_cast<int>(std::lround((v - def->minValue) / (def->maxValue - def->minValue) * 100));
        t->text = std::to_string(shown) + (whole ? "°" : "%");
      }
  } else {
    // A value that matches no index leaves all the marks hidden.
    for (std::size_t i = 0; i < row.marks.size(); ++i) row.marks[i]->SetActive(static_cast<int>(i) == static_cast<int>(v));
  }
}

void SettingsPanel::OnOptionChanged(std::string_view key) {
  if (key == kBindingsChanged) ShowBindings();
  for (const Row& r : rows_)
    if (r.key == key) ShowValue(r);
}

// ---- tabs and scrolling ----

std::vector<SettingsPanel::Row*> SettingsPanel::TabRows() {
  // The pointers lead into rows_, so they are good only until a row is added. Asking again each
  // time also keeps the list in step with tab_.
  std::vector<Row*> out;
  if (tabOrder_.empty()) return out;
  const OptionTab t = tabOrder_[static_cast<std::size_t>(std::clamp(tab_, 0, static_cast<int>(tabOrder_.size()) - 1))];
  for (Row& r : rows_)
    if (r.tab == t) out.push_back(&r);
  return out;
}

// Shows a tab from its first row. An index past either end stays on the end tab, which lets the
// stick simply add its step. Listening stops because its slot may be about to disappear. The focus
// is left alone, so callers set focusRow_ and focusItem_ themselves.
void SettingsPanel::ShowTab(int i) {
  if (tabOrder_.empty()) return;
  tab_ = std::clamp(i, 0, static_cast<int>(tabOrder_.size()) - 1);
  first_ = 0;
  StopListening();
  Say("", 0);
  for (std::size_t k = 0; k < tabMarks_.size(); ++k) tabMarks_[k]->SetActive(static_cast<int>(k) == tab_);
  Layout();
}

void SettingsPanel::Scroll(int n) {
  const int count = static_cast<int>(TabRows().size());
  // Once the last row is in view there is nothing further down to scroll to; going up ends at the
  // first row through the clamp.
  if (n > 0 && !moreBelow()) return;
  first_ = std::clamp(first_ + n, 0, std::max(count - 1, 0));
  Layout();
}

bool SettingsPanel::moreAbove() const { return first_ > 0; }

// Reads the outcome of the last Layout: when the tab's last row was left hidden, it did not fit.
// The cast only makes TabRows callable, and nothing is changed through it.
bool SettingsPanel::moreBelow() const {
  auto rows = const_cast<SettingsPanel*>(this)->TabRows();
  return !rows.empty() && !rows.back()->object->activeSelf();
}

// The upper limit for rows, counted from the page's centre with y upwards. A page 1080 high with a
// rowsFromTop of 200 gives 540 - 200 = 340; Bottom mirrors this from the lower edge.
float SettingsPanel::Top() const {
  auto* rt = gameObject().GetComponent<RectTransform>();
  return (rt ? rt->rect().height / 2 : 540) - rowsFromTop;
}

float SettingsPanel::Bottom() const {
  auto* rt = gameObject().GetComponent<RectTransform>();
  return -(rt ? rt->rect().height / 2 : 540) + rowsFromBottom;
}

// Stacks the current tab's rows downwards from Top, starting with first_, and hides all other
// rows. It must run after any change of tab_, first_ or the page's height, since the arrows and
// the reach of the keys follow from which rows are active.
void SettingsPanel::Layout() {
  auto* page = gameObject().GetComponent<RectTransform>();
  pageHeight_ = page ? page->rect().height : 1080;
  const float top = Top(), bottom = Bottom();
  if (strip_) strip_->GetComponent<RectTransform>()->anchoredPosition.y = pageHeight_ / 2 - tabsFromTop;
  const float arrow = rowHeight - kGap;
  if (up_) up_->gameObject().GetComponent<RectTransform>()->anchoredPosition.y = top - arrow / 2;
  if (down_) down_->gameObject().GetComponent<RectTransform>()->anchoredPosition.y = bottom + arrow / 2;
  if (status_) status_->gameObject().GetComponent<RectTransform>()->anchoredPosition.y = bottom - 30;
  auto tabRows = TabRows();
  for (Row& r : rows_)
    if (std::find(tabRows.begin(), tabRows.end(), &r) == tabRows.end()) r.object->SetActive(false);
  float y = top;
  for (int i = 0; i < static_cast<int>(tabRows.size()); ++i) {
    Row& r = *tabRows[static_cast<std::size_t>(i)];
    // With top at 340, bottom at -340 and rows of 100, six rows fit and end at -260; the seventh
    // would reach -360 and is hidden. The half unit admits a row that ends on the limit but for
    // rounding.
    const bool fits = i >= first_ && y - r.height >= bottom - 0.5f;
    if (fits) {
      // A row measured in Build hangs by its `above`, since its parts may reach further down than
      // up; one without it is centred in its height.
      if (auto* rt = r.object->GetComponent<RectTransform>()) rt->anchoredPosition.y = y - (r.above > 0 ? r.above : r.height / 2);
      y -= r.height;
    } else if (i >= first_) {
      y = bottom - 1e6f;  // nothing after a row that does not fit
    }
    r.object->SetActive(fits);
  }
  // The arrows come after the rows, because moreBelow looks at whether the last row was just
  // activated.
  if (up_) up_->gameObject().SetActive(moreAbove());
  if (down_) down_->gameObject().SetActive(moreBelow());
}

// Scrolls just far enough to bring a row of the current tab into view. Indices outside the tab,
// such as the strip's and the footer's, are ignored.
void SettingsPanel::Reveal(int row) {
  auto tabRows = TabRows();
  const int n = static_cast<int>(tabRows.size());
  if (row < 0 || row >= n) return;
  // A row without controls (the brightness's test picture) belongs to the
  // row above it: shown with it.
  int last = row;
  while (last + 1 < n && tabRows[static_cast<std::size_t>(last + 1)]->items.empty()) ++last;
  if (row < first_) first_ = row;
  for (;;) {
    Layout();
    // Scrolling stops once the row itself is at the top, even if what belongs to it does not fit
    // below; this also bounds the loop.
    if (first_ >= row || tabRows[static_cast<std::size_t>(last)]->object->activeSelf()) break;
    ++first_;
  }
}

// ---- keys ----

bool SettingsPanel::Reachable(const GameObject* o, bool interactable) const {
  return TapReaches(scene(), o, interactable);
}

bool SettingsPanel::Usable(Component* item) const {
  if (auto* s = dynamic_cast<Slider*>(item)) return Reachable(&s->gameObject(), s->interactable);
  if (auto* b = dynamic_cast<Button*>(item)) return Reachable(&b->gameObject(), b->interactable);
  return false;
}

std::vector<Component*> SettingsPanel::ItemsOf(int focusRow) {
  std::vector<Component*> out;
  auto tabRows = TabRows();
  if (focusRow < 0) {
    for (Button* b : tabButtons_) out.push_back(b);
  } else if (focusRow >= static_cast<int>(tabRows.size())) {
    for (Button* b : footer) out.push_back(b);
  } else {
    out = tabRows[static_cast<std::size_t>(focusRow)]->items;
  }
  return out;
}

// The item index can outlast the list it was chosen from, for instance after a tab change, so it
// is checked on each use and gives null when it no longer fits.
Component* SettingsPanel::Focused() {
  auto items = ItemsOf(focusRow_);
  if (focusItem_ < 0 || focusItem_ >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(focusItem_)];
}

void SettingsPanel::MoveRow(int step) {
  const int n = static_cast<int>(TabRows().size());
  // Walk in the step's direction to the next row with something a tap
  // could reach once it is scrolled into view. The highlight never comes
  // round from one end to the other.
  for (int row = focusRow_ + step; row >= -1 && row <= n; row += step) {
    // Scrolled in before the test, because a hidden row's controls are inactive and would count as
    // unreachable.
    if (row >= 0 && row < n) Reveal(row);
    auto items = ItemsOf(row);
    if (items.empty()) continue;
    // Entering the strip lands on the current tab; any other row keeps the position held in the
    // row before, or its last item if it is shorter.
    const int want = row < 0 ? tab_ : std::clamp(focusItem_, 0, static_cast<int>(items.size()) - 1);
    int found = -1;
    // Searches outwards from the wanted item, right before left: in a row of four with item 2
    // wanted, the order is 2, 3, 1, 0.
    for (int d = 0; d < static_cast<int>(items.size()) && found < 0; ++d) {
      if (want + d < static_cast<int>(items.size()) && Usable(items[static_cast<std::size_t>(want + d)])) found = want + d;
      else if (want - d >= 0 && Usable(items[static_cast<std::size_t>(want - d)])) found = want - d;
    }
    if (found < 0) continue;
    focusRow_ = row;
    focusItem_ = found;
    return;
  }
  // Nothing was found, but the search may have scrolled the page on its way, so the focused row is
  // brought back into view.
  if (focusRow_ >= 0 && focusRow_ < n) Reveal(focusRow_);
}

// Passes over items that cannot be used; when none is left in that direction, the focus stays
// where it is.
void SettingsPanel::MoveItem(int step) {
  auto items = ItemsOf(focusRow_);
  for (int i = focusItem_ + step; i >= 0 && i < static_cast<int>(items.size()); i += step)
    if (Usable(items[static_cast<std::size_t>(i)])) {
      focusItem_ = i;
      return;
    }
}

void SettingsPanel::PlaceHighlight() {
  if (!highlight) return;
  Component* item = Focused();
  const bool any = item && Usable(item);
  highlight->gameObject().SetActive(any);
  // The RectTransform is there, since TapReaches, and with it Usable, is false for an item without
  // one.
  if (any) CoverWithHighlight(*highlight, *item->gameObject().GetComponent<RectTransform>());
}

void SettingsPanel::OnStart() {
  if (!built_) Build();
  ShowTab(0);
  // Starting from the strip and going down one finds the first usable row. If neither a row nor
  // the footer has anything usable, the focus stays on the strip.
  focusRow_ = -1;
  MoveRow(1);
  PlaceHighlight();
}

void SettingsPanel::OnEnable() {
  opened_ = true;
  if (!built_) return;  // OnStart lays the page out
  // Each later showing reads all values and bindings again and starts at the top of the first tab.
  for (const Row& r : rows_) ShowValue(r);
  ShowBindings();
  ShowTab(0);
  focusRow_ = -1;
  MoveRow(1);
  PlaceHighlight();
}

void SettingsPanel::OnFrame() {
  const VirtualInput* input = engine().Service<VirtualInput>();
  if (!input || !built_) return;
  // Holds back the back key and the confirming press for the first frame after opening; the stick
  // is read already.
  const bool opened = opened_;
  opened_ = false;
  const float dt = engine().clock().deltaTime;
  // The prompt stays up while a slot listens; Listening has its own timer and clears the prompt
  // when it ends.
  if (statusLeft_ > 0 && (statusLeft_ -= dt) <= 0 && !listening_) Say("", 0);
  if (Listening(dt)) {
    PlaceHighlight();
    return;
  }
  if (!opened && input->Pressed(VirtualInput::kPause) && back && Reachable(&back->gameObject(), back->interactable)) {
    back->Press();
    return;
  }
  const Vec2 s = input->stick();
  const bool held = std::abs(s.x) > 0.5f || std::abs(s.y) > 0.5f;
  // One push of the stick makes one move: it must come back to half or less on both axes before it
  // counts again. The larger axis decides, so (0.3, 0.8) goes one row up.
  if (held && !stickHeld_) {
    const bool across = std::abs(s.x) >= std::abs(s.y);
    const int dir = across ? (s.x > 0 ? 1 : -1) : (s.y > 0 ? -1 : 1);  // up on the stick is up the page
    Component* item = Focused();
    if (!across) {
      MoveRow(dir);
    } else if (auto* slider = dynamic_cast<Slider*>(item); slider && Usable(slider)) {
      // A twentieth of the range, so 0.05 for a slider from 0 to 1, unless the option defines its
      // own step. Sliders in the scene's own rows have no key and keep the twentieth.
      float step = (slider->maxValue - slider->minValue) / 20;
      for (const Row& r : rows_)
        if (!r.items.empty() && r.items[0] == slider && !r.key.empty())
          if (const OptionDef* def = FindOption(r.key); def && def->step > 0) step = def->step;
      slider->SetValue(slider->value() + static_cast<float>(dir) * step);
    } else if (focusRow_ < 0) {
      // On the strip, left and right change the tab at once. focusItem_ is taken from tab_
      // afterwards, since ShowTab may have held it at the end.
      ShowTab(tab_ + dir);
      focusItem_ = tab_;
    } else {
      MoveItem(dir);
    }
  }
  stickHeld_ = held;
  // A screen turned or resized lays the rows out for its height.
  if (auto* page = gameObject().GetComponent<RectTransform>(); page && page->rect().height != pageHeight_) {
    Layout();
    // Layout keeps first_, so on a lower page the focused row may have dropped out of view.
    Reveal(focusRow_);
  }
  if (!Focused() || !Usable(Focused())) {
    // What the highlight was on went away (a tab changed under it, a row
    // scrolled off by a tap): the nearest row that has something.
    const int row = focusRow_;
    // MoveRow leaves focusRow_ as it was when nothing further down is usable; only then is the way
    // up tried.
    MoveRow(1);
    if (focusRow_ == row) MoveRow(-1);
  }
  PlaceHighlight();
  if (opened) return;
  // Comes last, as the press may change the tab or start listening; the next frame places the
  // highlight to match. A focused slider does not react, because the cast gives null.
  if ((input->Pressed(VirtualInput::kHand) || input->Pressed(VirtualInput::kConfirm)))
    if (auto* b = dynamic_cast<Button*>(Focused()); b && Usable(b)) b->Press();
}

// Includes the tab's rows that are scrolled out of view.
std::vector<GameObject*> SettingsPanel::TabRowObjects() {
  std::vector<GameObject*> out;
  for (Row* r : TabRows()) out.push_back(r->object);
  return out;
}

GameObject* SettingsPanel::RowOf(std::string_view key) const {
  for (const Row& r : rows_)
    if (r.key == key) return r.object;
  return nullptr;
}

}  // namespace ky
