/*
 * Runs the help overlay and the key hints in its texts. HelpButton::Help pauses the game, shows
 * the panel and starts the ripples, the stick and the finger; Back undoes this in the opposite
 * order. Each animation advances by the frame's delta time and does nothing until its help flag is
 * set. The item panels can be reached from the overlay or from the inventory, and the back control
 * shown, back2 or back1, decides where the player returns. BindingHint works apart from these and
 * rebuilds its text from a stored base.
 */
#include "game/gadgets/help_overlay.h"

#include "game/core/pause_script.h"
#include "game/core/show.h"
#include "game/items/item_manager.h"
#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

// Walks all actions and slots and joins the names found, keyboard before gamepad. With E and Space
// as keys and A on the pad the result is "[E Space / A]"; an action without any bound name gives
// an empty string, so no empty bracket appears.
std::string BindingHint::HintFor(const InputBindings& bindings, std::string_view action) {
  using B = InputBindings;
  std::string keys, pads;
  // Empty names, as from a free slot, are skipped before the gap is added, so no stray spaces are
  // left.
  auto add = [](std::string& to, const std::string& name, const char* gap) {
    if (name.empty()) return;
    if (!to.empty()) to += gap;
    to += name;
  };
  // Walking shows just the first keyboard slot of each direction, with no gaps and no gamepad
  // part.
  if (action == "walk") {
    // The four walking keys side by side, as players write them: "WASD".
    for (B::Action a : {B::kWalkForward, B::kWalkLeft, B::kWalkBack, B::kWalkRight})
      keys += KeyName(bindings.Code(a, false, 0));
  } else {
    for (int a = 0; a < B::kActionCount; ++a) {
      if (B::ActionName(static_cast<B::Action>(a)) != action) continue;
      for (int s = 0; s < B::kSlots; ++s) {
        add(keys, KeyName(bindings.Code(static_cast<B::Action>(a), false, s)), " ");
        add(pads, ZarnLocalizationScript::GetText(PadButtonName(bindings.Code(static_cast<B::Action>(a), true, s))),
            " ");
      }
    }
  }
  if (keys.empty() && pads.empty()) return {};
  return "[" + keys + (pads.empty() ? "" : " / " + pads) + "]";
}

void BindingHint::OnEnable() {
  auto* t = gameObject().GetComponent<Text>();
  if (!t) return;
  // The text is taken as the base before the hint is added; Show starts from it each time, so a
  // rebinding replaces the old hint instead of adding a second one.
  base_ = t->text;
  Show();
}

void BindingHint::OnOptionChanged(std::string_view key) {
  // A disabled hint can skip the change, since OnEnable builds it anew.
  if (key == kBindingsChanged && isActiveAndEnabled()) Show();
}

void BindingHint::Show() {
  auto* t = gameObject().GetComponent<Text>();
  const auto* input = engine().Service<VirtualInput>();
  if (!t || !input) return;
  const std::string hint = HintFor(input->bindings, action);
  // On its own line when the text and the keys do not fit one.
  t->text = hint.empty() ? base_ : base_ + " " + hint;
  // preferredWidth measures the text now set, so the one-line form has to be assigned before this
  // test.
  if (!hint.empty() && t->rectTransform() && t->preferredWidth() > t->rectTransform()->rect().width) t->text = base_ + "\n" + hint;
}

namespace {
float Dt(const Component& c) { return c.engine().clock().deltaTime; }
template <class T>
T* At(const std::vector<T*>& v, int n) {
  // Gives null for an index outside the list, so the lists need not have an entry for every item.
  return n >= 0 && n < static_cast<int>(v.size()) ? v[n] : nullptr;
}
}  // namespace

// ---- TapEffect ----

void TapEffect::OnCreate() { mSpriteRenderer_ = gameObject().GetComponent<Image>(); }

void TapEffect::Load() { loadTime = static_cast<float>(engine().clock().time); }

void TapEffect::Help() {
  // The count restarts here, but OnFrame ignores it until the delayed Effect sets start.
  f = 0;
  help = true;
  CallLater("Effect", startTime);
}

void TapEffect::Back() {
  f = 0;
  help = false;
  start = false;
  CancelCall("Effect");
}

void TapEffect::Effect() {
  start = true;
  // A pulse can fall due on an overlay that was never shown.
  if (!mSpriteRenderer_) mSpriteRenderer_ = gameObject().GetComponent<Image>();
  // The shader gets the time since Load, not the clock: with Load at 3 s, a pulse at 10 s is
  // written as 7.
  if (mSpriteRenderer_)
    mSpriteRenderer_->material.SetFloat("_StartTime", static_cast<float>(engine().clock().time) - loadTime);
}

void TapEffect::OnFrame() {
  if (!help || !start) return;
  f += Dt(*this);
  if (f >= kPulseEvery) {
    // The count goes back to zero and drops any overshoot, so pulses are never closer than
    // kPulseEvery but can drift later by part of a frame.
    f = 0;
    Effect();
  }
}

// ---- Stick ----

void Stick::Back() {
  help = false;
  transform().SetLocalEulerAngles(Vec3{0, 0, 0});
}

void Stick::OnFrame() {
  // A rotationTime of zero keeps the picture still and avoids a division by zero. At 2 s for a
  // turn, a frame of 0.1 s turns it by -18 degrees.
  if (!help || rotationTime == 0) return;
  Vec3 e = transform().localEulerAngles();
  e.z += Dt(*this) * -360.0f / rotationTime;
  transform().SetLocalEulerAngles(e);
}

// ---- Yubi ----

float Yubi::SwingAt(float t, float period, float max) {
  // Three straight pieces that meet at the quarter points. With period 2 and max -20, q is 0.5: t
  // = 0.25 gives -10, 0.5 gives -20, 1 gives 0, 1.5 gives 20 and 1.75 gives 10.
  const float q = period / 4;
  if (q <= 0) return 0;
  if (t < q) return max * t / q;
  if (t < 3 * q) return max * (3 * q - t) / q - max;
  return (period - t) * max / -q;
}

void Yubi::Back() {
  help = false;
  transform().SetLocalEulerAngles(Vec3{0, 0, 0});
  nowTime = 0;
}

void Yubi::OnFrame() {
  if (!help) return;
  nowTime += Dt(*this);
  // Wrapping before the angle is read keeps t below the period, the range SwingAt is written for.
  if (nowTime >= animationTime) nowTime = 0;
  Vec3 e = transform().localEulerAngles();
  e.z = SwingAt(nowTime, animationTime, max);
  transform().SetLocalEulerAngles(e);
}

// ---- LoadTime ----

void LoadTime::OnCreate() {
  for (TapEffect* t : tapEffects)
    if (t) t->Load();
}

// ---- HelpButton ----

void HelpButton::Help() {
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseButton();
  Show(panel, true);
  for (TapEffect* t : tapEffects)
    if (t) t->Help();
  stick->Help();
  yubi->Help();
}

// Clears the help flags, puts both pictures upright and cancels a waiting first pulse, so Help can
// follow at once.
void HelpButton::ResetAnimations() {
  for (TapEffect* t : tapEffects)
    if (t) t->Back();
  stick->Back();
  yubi->Back();
}

void HelpButton::Back() {
  Show(panel, false);
  ResetAnimations();
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseEnd();
}

// Neither PauseEnd nor ResetAnimations is called here; ItemBack does the reset on return.
void HelpButton::ItemButton(int n) {
  Show(panel, false);
  if (ItemManager* items = ItemManager::instance.Get()) items->BackButton();
  Show(At(back1, n), false);
  Show(At(itemPanel, n), true);
  Show(At(back2, n), true);
}


void HelpButton::ItemFromInventory(int n) {
  // Checked before anything is hidden: without a panel for n the inventory would close with
  // nothing in its place.
  if (!At(itemPanel, n)) return;
  Show(inventoryPanel, false);
  if (ItemManager* items = ItemManager::instance.Get()) items->BackButton();  // the models rest meanwhile
  Show(At(back2, n), false);
  Show(At(itemPanel, n), true);
  Show(At(back1, n), true);
}

void HelpButton::ItemBackToInventory(int n) {
  Show(At(itemPanel, n), false);
  Show(inventoryPanel, true);
  if (ItemManager* items = ItemManager::instance.Get()) items->ItemButton();
}

void HelpButton::ItemBack(int n) {
  Show(At(itemPanel, n), false);
  Show(At(back2, n), false);
  Show(At(back1, n), true);
  // The ripples kept pulsing behind the panel: restart them rather than
  // lay a second schedule over the first.
  ResetAnimations();
  Help();
}

}  // namespace ky
