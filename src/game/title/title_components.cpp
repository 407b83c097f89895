/*
 * Gives the title and menu components the names by which scenes refer to them: a string for each
 * type, for its scene-set fields and for the methods it offers as operations. The registry is
 * handed pointers to members, not to objects, so no component has to exist when this runs. The
 * strings and the C++ names are separate, and the compiler does not check one against the other.
 * Renaming a member leaves scenes valid as long as its string stays; changing a string does not.
 */
#include "game/title/title_components.h"

#include "game/title/achiene_panel.h"
#include "game/title/audio_volume_script.h"
#include "game/title/button_manager.h"
#include "game/title/collection_script.h"
#include "game/title/game_menu.h"
#include "game/title/hard_unlock.h"
#include "game/title/key_focus.h"
#include "game/title/settings_panel.h"
#include "game/title/show_trigger.h"
#include "game/title/start_black_out.h"
#include "game/title/title_option.h"
#include "game/title/title_pages.h"
#include "game/title/title_script.h"
#include "game/title/safety_notice.h"
#include "game/core/sound_effect.h"
#include "game/creature/creature.h"
#include "game/progress/achievements.h"
#include "game/story/text_manager2.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

// A new scene-set member needs an entry here besides its declaration. The member pointers are
// formed outside the classes, so what is listed has to be accessible from here: a private member
// such as ShowTrigger's pending_ could not be named. Each chain belongs to the type that opens it
// and ends at its semicolon.
void RegisterTitleGameComponents(ComponentRegistry& r) {
  // StartButton is reached in two ways: by this name, and directly from StartBlackOut, which calls
  // it on every frame once its cover is opaque. It therefore has to bear being called repeatedly.
  r.Register<TitleScript>("TitleScript")
      .Field("images", &TitleScript::images)
      .Field("sprites", &TitleScript::sprites)
      .Field("buttons", &TitleScript::buttons)
      .Field("_new", &TitleScript::_new)
      .Field("soundEffect", &TitleScript::soundEffect)
      .Field("deleteConfirm", &TitleScript::deleteConfirm)
      .Field("deleteConfirmFinal", &TitleScript::deleteConfirmFinal)
      .Op("StartButton", &TitleScript::StartButton)
      .Op("TitleButton", &TitleScript::TitleButton)
      .Op("EndingButton", &TitleScript::EndingButton)
      .Op("Difficulty", &TitleScript::Difficulty)
      .Op("DeleteSaveData", &TitleScript::DeleteSaveData)
      .Op("DeleteSaveDataAgain", &TitleScript::DeleteSaveDataAgain)
      .Op("DeleteSaveDataConfirmed", &TitleScript::DeleteSaveDataConfirmed)
      .Op("DeleteSaveDataCancel", &TitleScript::DeleteSaveDataCancel);

  r.Register<SafetyNotice>("SafetyNotice")
      .Field("label", &SafetyNotice::label)
      .Op("Toggle", &SafetyNotice::Toggle);

  r.Register<TitlePages>("TitlePages")
      .Field("pages", &TitlePages::pages)
      .Field("objects", &TitlePages::objects)
      .Op("Show", &TitlePages::Show)
      .Op("Reveal", &TitlePages::Reveal);

  // Fields only: nothing on this component can be called by name.
  r.Register<KeyFocus>("KeyFocus")
      .Field("sliders", &KeyFocus::sliders)
      .Field("buttons", &KeyFocus::buttons)
      .Field("columns", &KeyFocus::columns)
      .Field("highlight", &KeyFocus::highlight)
      .Field("back", &KeyFocus::back);

  // The scene supplies the first tab's own rows and the foot; tabs, option rows and binding rows
  // are made in code and have no names here. The seven measures are all floats, so a string paired
  // with the wrong one still compiles. With the class defaults, a page 1080 high leaves 1080 - 280
  // - 150 = 650 for rows, captions get 560 across (-800 to -240), and controls end at -240 + 820 =
  // 580.
  r.Register<SettingsPanel>("SettingsPanel")
      .Field("rows", &SettingsPanel::rows)
      .Field("footer", &SettingsPanel::footer)
      .Field("highlight", &SettingsPanel::highlight)
      .Field("back", &SettingsPanel::back)
      .Field("tabsFromTop", &SettingsPanel::tabsFromTop)
      .Field("rowsFromTop", &SettingsPanel::rowsFromTop)
      .Field("rowsFromBottom", &SettingsPanel::rowsFromBottom)
      .Field("rowHeight", &SettingsPanel::rowHeight)
      .Field("captionX", &SettingsPanel::captionX)
      .Field("controlX", &SettingsPanel::controlX)
      .Field("controlWidth", &SettingsPanel::controlWidth);

  // The pending state is a flag, not a count: two enables before the next frame invoke onShow
  // once. It is cleared before the call, so a binding that gets the object enabled again leaves a
  // run waiting for a later frame.
  r.Register<ShowTrigger>("ShowTrigger").Field("onShow", &ShowTrigger::onShow);

  r.Register<ButtonManager>("ButtonManager")
      .Field("buttons", &ButtonManager::buttons)
      .Field("images", &ButtonManager::images)
      .Field("normalImageColors", &ButtonManager::normalImageColors)
      .Field("pressedImageColors", &ButtonManager::pressedImageColors)
      .Field("selectedImageColors", &ButtonManager::selectedImageColors)
      .Field("texts", &ButtonManager::texts)
      .Field("normalTextColors", &ButtonManager::normalTextColors)
      .Field("pressedTextColors", &ButtonManager::pressedTextColors)
      .Field("selectedTextColors", &ButtonManager::selectedTextColors)
      .Op("PointerDown", &ButtonManager::PointerDown)
      .Op("PointerClick", &ButtonManager::PointerClick)
      .Op("PointerExit", &ButtonManager::PointerExit)
      .Op("Deselect", &ButtonManager::Deselect);

  // Required() takes no argument and marks the field just before it, so it has to move together
  // with that field. Here animator and _lock are marked and soundEffect is not.
  r.Register<HardUnlock>("HardUnlock")
      .Field("animator", &HardUnlock::animator)
      .Required()
      .Field("_lock", &HardUnlock::_lock)
      .Required()
      .Field("soundEffect", &HardUnlock::soundEffect)
      .Op("UpdateLock", &HardUnlock::UpdateLock)
      .Op("Unlock", &HardUnlock::Unlock)
      .Op("Unlock2", &HardUnlock::Unlock2);

  // OnFrame calls through titleScript without testing it, hence the mark; _BGM is tested at each
  // use and may stay empty, which gives a fade without music. The cover image is not a field,
  // because OnEnable finds it on the component's own object. There is no operation either:
  // enabling the object starts the fade.
  r.Register<StartBlackOut>("StartBlackOut")
      .Field("titleScript", &StartBlackOut::titleScript)
      .Required()
      .Field("fadeIn", &StartBlackOut::fadeIn)
      .Field("_BGM", &StartBlackOut::_BGM);

  r.Register<Achieve>("Achieve")
      .Field("_lock", &Achieve::_lock)
      .Field("_nameText", &Achieve::_nameText)
      .Field("_hintText", &Achieve::_hintText)
      .Field("_conditionText", &Achieve::_conditionText)
      .Field("_hintImage", &Achieve::_hintImage)
      .Field("_new", &Achieve::_new);

  // The fields previousPage and nextPage differ from the operations PreviousPage and NextPage only
  // in the first letter, so case matters in these strings.
  r.Register<AchienePanel>("AchienePanel")
      .Field("rowTemplate", &AchienePanel::rowTemplate)
      .Field("achievements", &AchienePanel::achievements)
      .Field("parentObject", &AchienePanel::parentObject)
      .Field("_new", &AchienePanel::_new)
      .Field("endAchieveNumber", &AchienePanel::endAchieveNumber)
      .Field("rowStep", &AchienePanel::rowStep)
      .Field("columnStep", &AchienePanel::columnStep)
      .Field("rowsPerColumn", &AchienePanel::rowsPerColumn)
      .Field("columnsPerPage", &AchienePanel::columnsPerPage)
      .Field("previousPage", &AchienePanel::previousPage)
      .Field("nextPage", &AchienePanel::nextPage)
      .Op("UpdateLock", &AchienePanel::UpdateLock)
      .Op("PreviousPage", &AchienePanel::PreviousPage)
      .Op("NextPage", &AchienePanel::NextPage)
      .Op("UpdateNew", &AchienePanel::UpdateNew);

  // Unlock is also an operation of HardUnlock. The same string leads to a different method on each
  // type, so it means nothing without the component's type.
  r.Register<CollectionScript>("CollectionScript")
      .Field("text", &CollectionScript::text)
      .Field("_lock", &CollectionScript::_lock)
      .Field("soundEffect", &CollectionScript::soundEffect)
      .Field("_new", &CollectionScript::_new)
      .Field("ending", &CollectionScript::ending)
      .Op("OnClick", &CollectionScript::OnClick)
      .Op("Unlock", &CollectionScript::Unlock)
      .Op("PlayCassette", &CollectionScript::PlayCassette);

  // Both marks are needed: one covers rectTransform2, the other collectionPanel.
  r.Register<CollectionTransition>("CollectionTransition")
      .Field("rectTransform2", &CollectionTransition::rectTransform2)
      .Required()
      .Field("soundEffect", &CollectionTransition::soundEffect)
      .Field("collectionPanel", &CollectionTransition::collectionPanel)
      .Required()
      .Field("_BGM", &CollectionTransition::_BGM)
      .Field("closeSpeed", &CollectionTransition::closeSpeed)
      .Field("blackOutTime", &CollectionTransition::blackOutTime)
      .Field("openSpeed", &CollectionTransition::openSpeed)
      .Op("Collection", &CollectionTransition::Collection)
      .Op("Back", &CollectionTransition::Back);

  // Shares the operation names Collection and Back with CollectionTransition, and the field name
  // fadeIn with StartBlackOut; a change to one entry does not carry over to the other.
  r.Register<Anntenn>("Anntenn")
      .Field("fadeIn", &Anntenn::fadeIn)
      .Field("blackOut", &Anntenn::blackOut)
      .Field("fadeOut", &Anntenn::fadeOut)
      .Field("textTime", &Anntenn::textTime)
      .Field("soundEffect", &Anntenn::soundEffect)
      .Field("gameObjects", &Anntenn::gameObjects)
      .Field("textManagers", &Anntenn::textManagers)
      .Field("_BGM", &Anntenn::_BGM)
      .Op("Collection", &Anntenn::Collection)
      .Op("Back", &Anntenn::Back)
      .Op("TextStart", &Anntenn::TextStart);

  r.Register<CollectionAni>("CollectionAni").Field("speed", &CollectionAni::speed);

  r.Register<TitleOption>("TitleOption")
      .Field("sliders", &TitleOption::sliders)
      .Field("_BGM", &TitleOption::_BGM)
      .Field("_SE", &TitleOption::_SE)
      .Field("brightnessSlider", &TitleOption::brightnessSlider)
      .Field("brightnessMarks", &TitleOption::brightnessMarks)
      .Field("sensitivitySlider", &TitleOption::sensitivitySlider)
      .Field("languageMarks", &TitleOption::languageMarks)
      .Op("MusicVolume", &TitleOption::MusicVolume)
      .Op("SEVolume", &TitleOption::SEVolume)
      .Op("Brightness", &TitleOption::Brightness)
      .Op("Sensitivity", &TitleOption::Sensitivity)
      .Op("Language", &TitleOption::Language);

  // MusicVolume and SEVolume stand here and on TitleOption, each bound to its own class's method,
  // so a slider's binding has to target the right component as well as the right name.
  r.Register<AudioVolumeScript>("AudioVolumeScript")
      .Field("sliders", &AudioVolumeScript::sliders)
      .Field("_BGM", &AudioVolumeScript::_BGM)
      .Field("_SE", &AudioVolumeScript::_SE)
      .Field("_other", &AudioVolumeScript::_other)
      .Field("creature", &AudioVolumeScript::creature)
      .Op("MusicVolume", &AudioVolumeScript::MusicVolume)
      .Op("SEVolume", &AudioVolumeScript::SEVolume)
      .Op("Menu", &AudioVolumeScript::Menu)
      .Op("MenuReset", &AudioVolumeScript::MenuReset)
      .Op("Ending", &AudioVolumeScript::Ending)
      .Op("Save", &AudioVolumeScript::Save);

  // Brightness and Language repeat TitleOption's operation names, but there are no volume
  // operations here: those are on AudioVolumeScript.
  r.Register<GameMenu>("GameMenu")
      .Field("panel", &GameMenu::panel)
      .Field("audioVolume", &GameMenu::audioVolume)
      .Field("brightnessSlider", &GameMenu::brightnessSlider)
      .Field("brightnessMarks", &GameMenu::brightnessMarks)
      .Field("languageMarks", &GameMenu::languageMarks)
      .Field("leaveQuestion", &GameMenu::leaveQuestion)
      .Op("MenuButton", &GameMenu::MenuButton)
      .Op("AskToTitle", &GameMenu::AskToTitle)
      .Op("KeepPlaying", &GameMenu::KeepPlaying)
      .Op("MenuOpen", &GameMenu::MenuOpen)
      .Op("MenuClose", &GameMenu::MenuClose)
      .Op("Brightness", &GameMenu::Brightness)
      .Op("Language", &GameMenu::Language);
}

}  // namespace ky
