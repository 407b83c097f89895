/*
 * Describes the ending components to the ComponentRegistry: the exit, the ending director, the
 * ring break, the animation helpers and the gallery. Each block ties strings to the data members
 * and methods of one class. Members that a class fills in for itself, such as UkiwaBreak's
 * rigidBodies, or that change during play, such as UkiwaBreakButton's push, are left out. Some
 * operations are started by a CallLater that names them as a string, so a rename has to be made in
 * both places.
 */
#include "game/ending/ending_components.h"

#include "game/ending/end_text.h"
#include "game/ending/ending_gallery.h"
#include "game/ending/finale.h"
#include "game/ending/game_clear.h"
#include "game/interaction/door.h"
#include "game/story/fade.h"
#include "game/story/text_manager.h"
#include "game/story/text_manager2.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ky {

void RegisterEndingGameComponents(ComponentRegistry& r) {
  // OpenDoor, Walk, FadeIn, BlackOut and Text are each named by a CallLater in GameClear; Clear is
  // called directly and has no entry. Count(4) matches the delays f[0] to f[3], waited before
  // OpenDoor, Walk, FadeIn and Text. BlackOut uses none of them, as its delay is a fixed 1 second.
  r.Register<GameClear>("GameClear")
      .Field("canvas", &GameClear::canvas)
      .Field("panel", &GameClear::panel)
      .Required()
      .Field("images", &GameClear::images)
      .Field("clips", &GameClear::clips)
      .Field("_player", &GameClear::_player)
      .Required()
      .Field("_clearPos", &GameClear::_clearPos)
      .Required()
      .Field("_camera", &GameClear::_camera)
      .Required()
      .Field("_canvasCamera", &GameClear::_canvasCamera)
      .Field("cameraLocalPosition", &GameClear::cameraLocalPosition)
      .Field("audioVolumeScript", &GameClear::audioVolumeScript)
      .Required()
      .Field("_BGM", &GameClear::_BGM)
      .Field("f", &GameClear::f)
      .Count(4)
      .Field("endText", &GameClear::endText)
      .Required()
      .Field("doubleDoor", &GameClear::doubleDoor)
      .Required()
      .Op("InteractDoor", &GameClear::InteractDoor)
      .Op("Interact", &GameClear::Interact)
      .Op("OpenDoor", &GameClear::OpenDoor)
      .Op("Walk", &GameClear::Walk)
      .Op("FadeIn", &GameClear::FadeIn)
      .Op("BlackOut", &GameClear::BlackOut)
      .Op("Text", &GameClear::Text);

  // Text is entered from GameClear::Text, EndingTest::Text and TrueEndAnimation::WhiteOut.
  // UkiwaBreakButton calls UkiwaDrag on each frame of a hold and UkiwaEndDrag on release.
  r.Register<EndText>("EndText")
      .Field("end1", &EndText::end1)
      .Field("end2", &EndText::end2)
      .Field("end3", &EndText::end3)
      .Field("trueEnd", &EndText::trueEnd)
      .Field("happyEnd", &EndText::happyEnd)
      .Field("happyN", &EndText::happyN)
      .Field("happyY", &EndText::happyY)
      .Field("yesLine", &EndText::yesLine)
      .Field("skipButton", &EndText::skipButton)
      .Field("blackOutPanel", &EndText::blackOutPanel)
      .Required()
      .Field("voiceStartTime", &EndText::voiceStartTime)
      .Field("creatureVoice", &EndText::creatureVoice)
      .Field("boxPanel", &EndText::boxPanel)
      .Required()
      .Field("ukiwaBox", &EndText::ukiwaBox)
      .Required()
      .Field("boxImage", &EndText::boxImage)
      .Field("audioSource", &EndText::audioSource)
      .Required()
      .Field("audioClip", &EndText::audioClip)
      .Field("_BGM", &EndText::_BGM)
      .Field("hikari", &EndText::hikari)
      .Field("particle", &EndText::particle)
      .Field("collectionImage", &EndText::collectionImage)
      .Field("whiteOutPanel", &EndText::whiteOutPanel)
      .Required()
      .Field("gameOverAudioSource", &EndText::gameOverAudioSource)
      .Required()
      .Field("gameOverAudioClip", &EndText::gameOverAudioClip)
      .Field("gameOverImage", &EndText::gameOverImage)
      .Field("trueEndImage", &EndText::trueEndImage)
      .Required()
      .Field("audioSoto", &EndText::audioSoto)
      .Field("happtEndPanel", &EndText::happtEndPanel)
      .Required()
      .Field("ukiwaImage", &EndText::ukiwaImage)
      .Field("ukiwaBreakPanel", &EndText::ukiwaBreakPanel)
      .Required()
      .Field("maxUkiwaDragTime", &EndText::maxUkiwaDragTime)
      .Field("breakUkiwa", &EndText::breakUkiwa)
      .Field("breakButton", &EndText::breakButton)
      .Field("yesNoPanel", &EndText::yesNoPanel)
      .Count(3)
      .Field("endNumberTexts", &EndText::endNumberTexts)
      .Count(5)
      .Field("clearTime", &EndText::clearTime)
      .Field("textManager", &EndText::textManager)
      .Required()
      .Field("textManager2", &EndText::textManager2)
      .Required()
      .Required()
      .Op("Text", &EndText::Text)
      .Op("YesNoButton", &EndText::YesNoButton)
      .Op("Skip", &EndText::Skip)
      .Op("EndingName", &EndText::EndingName)
      .Op("EndingName2", &EndText::EndingName2)
      .Op("Noise", &EndText::Noise)
      .Op("NoiseStop", &EndText::NoiseStop)
      .Op("UkiwaBeginDrag", &EndText::UkiwaBeginDrag)
      .Op("UkiwaDrag", &EndText::UkiwaDrag)
      .Op("UkiwaEndDrag", &EndText::UkiwaEndDrag);

  // speed and wid together set the rhythm of the shaking. At the defaults 400 and 60 the ring
  // needs 60 / 400 = 0.15 s to reach the first edge and 120 / 400 = 0.3 s for a full swing after
  // that, so a wider swing at the same speed buzzes less often.
  r.Register<UkiwaBreakButton>("UkiwaBreakButton")
      .Field("endText", &UkiwaBreakButton::endText)
      .Required()
      .Field("ukiwaBreak", &UkiwaBreakButton::ukiwaBreak)
      .Required()
      .Field("ukiwa", &UkiwaBreakButton::ukiwa)
      .Required()
      .Field("speed", &UkiwaBreakButton::speed)
      .Field("wid", &UkiwaBreakButton::wid)
      .Op("OnButtonDown", &UkiwaBreakButton::OnButtonDown)
      .Op("OnButtonUp", &UkiwaBreakButton::OnButtonUp);

  // explodeVel is used as an offset, not a velocity: AnimationEnd adds it to the object's position
  // to get the centre of the explosion.
  r.Register<UkiwaBreak>("UkiwaBreak")
      .Field("useGravity", &UkiwaBreak::useGravity)
      .Field("explodeVel", &UkiwaBreak::explodeVel)
      .Field("explodeForce", &UkiwaBreak::explodeForce)
      .Field("explodeRange", &UkiwaBreak::explodeRange)
      .Op("AnimationEnd", &UkiwaBreak::AnimationEnd)
      .Op("BreakSound", &UkiwaBreak::BreakSound)
      .Op("Vibrate", &UkiwaBreak::Vibrate);

  // Not to be confused with the UkiwaBreak operation of the same name: this is a class of its own,
  // and its End does nothing but raise GimmickClear.
  r.Register<AnimationEnd>("AnimationEnd").Field("GimmickClear", &AnimationEnd::GimmickClear).Op("End", &AnimationEnd::End);

  r.Register<NoiseCue>("NoiseCue")
      .Field("endText", &NoiseCue::endText)
      .Required()
      .Op("Noise", &NoiseCue::Noise)
      .Op("NoiseStop", &NoiseCue::NoiseStop);

  // With final set, Ani runs twice: the first call clears final, disables the Animator and
  // schedules Ani after 1 second and End after 3; the second call, finding final false, shows
  // image. WhiteOut advances the ending only while final is still true, so it has to come before
  // the first Ani.
  r.Register<TrueEndAnimation>("TrueEndAnimation")
      .Field("panel", &TrueEndAnimation::panel)
      .Field("final", &TrueEndAnimation::final)
      .Field("image", &TrueEndAnimation::image)
      .Required()
      .Field("endText", &TrueEndAnimation::endText)
      .Required()
      .Op("Ani", &TrueEndAnimation::Ani)
      .Op("End", &TrueEndAnimation::End)
      .Op("WhiteOut", &TrueEndAnimation::WhiteOut);

  // _achieveName, _lock and _button are parallel lists: index i means the same ending in all
  // three. In _yes and _no, SelectButton hides entry 0 and shows entry 1.
  r.Register<EndingTest>("EndingTest")
      .Field("fade", &EndingTest::fade)
      .Required()
      .Field("panel", &EndingTest::panel)
      .Required()
      .Field("endText", &EndingTest::endText)
      .Required()
      .Field("_achieveName", &EndingTest::_achieveName)
      .Field("_lock", &EndingTest::_lock)
      .Field("_button", &EndingTest::_button)
      .Field("_hint", &EndingTest::_hint)
      .Count(6)
      .Field("_yes", &EndingTest::_yes)
      .Count(2)
      .Field("_no", &EndingTest::_no)
      .Count(2)
      .Op("SelectButton", &EndingTest::SelectButton)
      .Op("EndingStart", &EndingTest::EndingStart)
      .Op("Text", &EndingTest::Text);

  r.Register<EndingAudio>("EndingAudio").Field("music", &EndingAudio::music).Field("se", &EndingAudio::se);
}

}  // namespace ky
