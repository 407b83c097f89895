/*
 * Ties string names to the members of the story components, so that fields can be set and
 * operations called by name. Each chain registers one type, then adds its fields and operations as
 * member pointers. Other code reads the result back: TextManager::Claim and
 * TextManager2::CollectionSkip search a component's type for an operation by name and check its
 * argument kind before calling it. A name is therefore a contract, and renaming a C++ member does
 * not change the string beside it.
 */
#include "game/story/story_components.h"

#include "game/core/pause_script.h"
#include "game/core/sound_effect.h"
#include "game/story/captions.h"
#include "game/story/fade.h"
#include "game/story/game_start_script.h"
#include "game/story/start_text.h"
#include "game/story/text_manager.h"
#include "game/story/text_manager2.h"
#include "game/story/text_message.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

// A Required() belongs to the Field just before it in the chain, so a new field must not be put
// between the two. Members left out here, such as write positions and working buffers, are state
// the components manage themselves.
void RegisterStoryGameComponents(ComponentRegistry& r) {
  // The locale name and the shared table are not fields because OnCreate fills them from the text
  // service.
  r.Register<ZarnLocalizationScript>("ZarnLocalizationScript").Field("localizeTable", &ZarnLocalizationScript::localizeTable);

  // TextMessage::Text writes through `text` without a null check, which is why that field is
  // required. The lookup goes through a static function, so `localizationScript` may stay empty.
  // `display` and `f` are the running state of the toast and are not exposed.
  r.Register<TextMessage>("TextMessage")
      .Field("text", &TextMessage::text)
      .Required()
      .Field("displayTime", &TextMessage::displayTime)
      .Field("localizationScript", &TextMessage::localizationScript)
      .Op("Text", &TextMessage::Text)
      .Op("Close", &TextMessage::Close);

  // `image` is required because SetText and BackText use it unchecked, while the other object
  // references are tested before use. `f` is the interval before any language adjustment: 0.05
  // becomes 0.025 when OnStart finds English. WriteText and EndingName are also the strings passed
  // to CallLater, so both places must keep the same spelling. Claim has no entry, since it takes a
  // component and a name and is called from C++.
  r.Register<TextManager>("TextManager")
      .Field("image", &TextManager::image)
      .Required()
      .Field("backButton", &TextManager::backButton)
      .Field("f", &TextManager::f)
      .Field("strings", &TextManager::strings)
      .Field("panel", &TextManager::panel)
      .Field("end", &TextManager::end)
      .Field("skipButton", &TextManager::skipButton)
      .Field("se", &TextManager::se)
      .Field("localizationScript", &TextManager::localizationScript)
      .Field("clearTime", &TextManager::clearTime)
      .Op("SetText", &TextManager::SetText)
      .Op("WriteText", &TextManager::WriteText)
      .Op("BackText", &TextManager::BackText)
      .Op("ChangeSound", &TextManager::ChangeSound)
      .Op("Next", &TextManager::Next)
      .Op("Slow", &TextManager::Slow)
      .Op("SlowReset", &TextManager::SlowReset)
      .Op("TextButton", &TextManager::TextButton)
      .Op("End1Skip", &TextManager::End1Skip)
      .Op("End2Skip", &TextManager::End2Skip)
      .Op("End3Skip", &TextManager::End3Skip)
      .Op("EndingName", &TextManager::EndingName);

  // `image`, `backButton` and BackText come from TypewriterBox, yet each box type lists them for
  // itself. `number` is the argument CollectionSkip hands to the Back operation found on
  // `anntenn`. The marker string `eventMark` is not a field, so it keeps the constructor's value
  // unless code changes it. ChangeName and ChangeSound take an argument, so they could not serve
  // as a claimed "next" operation, which must have none.
  r.Register<TextManager2>("TextManager2")
      .Field("image", &TextManager2::image)
      .Required()
      .Field("backButton", &TextManager2::backButton)
      .Field("nameText", &TextManager2::nameText)
      .Field("f", &TextManager2::f)
      .Field("strings", &TextManager2::strings)
      .Field("eventStart", &TextManager2::eventStart)
      .Field("panel", &TextManager2::panel)
      .Field("trueEnd", &TextManager2::trueEnd)
      .Field("skipButton", &TextManager2::skipButton)
      .Field("gameObjects", &TextManager2::gameObjects)
      .Field("gameOver", &TextManager2::gameOver)
      .Field("gameOverClip", &TextManager2::gameOverClip)
      .Field("gameOverImage", &TextManager2::gameOverImage)
      .Field("se", &TextManager2::se)
      .Field("anntenn", &TextManager2::anntenn)
      .Field("number", &TextManager2::number)
      .Field("localizationScript", &TextManager2::localizationScript)
      .Field("clearTime", &TextManager2::clearTime)
      .Op("SetText", &TextManager2::SetText)
      .Op("WriteText", &TextManager2::WriteText)
      .Op("BackText", &TextManager2::BackText)
      .Op("ChangeSound", &TextManager2::ChangeSound)
      .Op("ChangeName", &TextManager2::ChangeName)
      .Op("Slow", &TextManager2::Slow)
      .Op("Red", &TextManager2::Red)
      .Op("TextButton", &TextManager2::TextButton)
      .Op("Collection", &TextManager2::Collection)
      .Op("CollectionSkip", &TextManager2::CollectionSkip)
      .Op("True", &TextManager2::True)
      .Op("TrueSkip", &TextManager2::TrueSkip)
      .Op("EndingName", &TextManager2::EndingName);

  // FadeIn and FadeOut here are operations of Fade. The component types registered under the same
  // two names further down are separate entries.
  r.Register<Fade>("Fade")
      .Field("maxAlpha", &Fade::maxAlpha)
      .Field("fadeInTime", &Fade::fadeInTime)
      .Field("fadeOutTime", &Fade::fadeOutTime)
      .Field("FadeInEnd", &Fade::FadeInEnd)
      .Field("FadeOutEnd", &Fade::FadeOutEnd)
      .Op("FadeIn", &Fade::FadeIn)
      .Op("FadeOut", &Fade::FadeOut);

  // The names match those of Fade apart from `maxAlpha`, which this type does not offer.
  r.Register<FadeText>("FadeText")
      .Field("fadeInTime", &FadeText::fadeInTime)
      .Field("fadeOutTime", &FadeText::fadeOutTime)
      .Field("FadeInEnd", &FadeText::FadeInEnd)
      .Field("FadeOutEnd", &FadeText::FadeOutEnd)
      .Op("FadeIn", &FadeText::FadeIn)
      .Op("FadeOut", &FadeText::FadeOut);

  // Captions offers fields but no operations, so a search by operation name on this type finds
  // nothing.
  r.Register<Captions>("Captions")
      .Field("rows", &Captions::rows)
      .Field("fontSizes", &Captions::fontSizes)
      .Field("hold", &Captions::hold)
      .Field("fadeTime", &Captions::fadeTime)
      .Field("faintest", &Captions::faintest)
      .Field("padding", &Captions::padding)
      .Field("maxWidth", &Captions::maxWidth)
      .Field("hideWhileShown", &Captions::hideWhileShown)
      .Field("ceiling", &Captions::ceiling);

  // Type name and field name differ only in the case of the first letter, and the same holds for
  // the next type.
  r.Register<FadeIn>("FadeIn").Field("fadeIn", &FadeIn::fadeIn);
  r.Register<FadeOut>("FadeOut").Field("fadeOut", &FadeOut::fadeOut);

  // Four references are marked required: the two fades, the text manager and `_cam`. The rest may
  // be left unset as far as registration is concerned.
  r.Register<StartText>("StartText")
      .Field("start", &StartText::start)
      .Field("fadePanel", &StartText::fadePanel)
      .Required()
      .Field("fadeText", &StartText::fadeText)
      .Required()
      .Field("box", &StartText::box)
      .Field("box2", &StartText::box2)
      .Field("skipButton", &StartText::skipButton)
      .Field("textManager", &StartText::textManager)
      .Required()
      .Field("soundEffect", &StartText::soundEffect)
      .Field("_cam", &StartText::_cam)
      .Required()
      .Field("caption", &StartText::caption)
      .Op("Text", &StartText::Text)
      .Op("StartSkip", &StartText::StartSkip)
      .Op("SkipOpening", &StartText::SkipOpening)
      .Op("PlayBoxAnimation", &StartText::PlayBoxAnimation);

  // `textManager` is optional here although StartText requires its own, so the two types must not
  // be assumed to have the same guarantees.
  r.Register<GameStartScript>("GameStartScript")
      .Field("canvases", &GameStartScript::canvases)
      .Field("pauseScript", &GameStartScript::pauseScript)
      .Field("textManager", &GameStartScript::textManager)
      .Field("startText", &GameStartScript::startText)
      .Required()
      .Field("audioSource", &GameStartScript::audioSource)
      .Field("gameOverPanel", &GameStartScript::gameOverPanel)
      .Required()
      .Field("blackOutPanel", &GameStartScript::blackOutPanel)
      .Required()
      .Op("WakeUp", &GameStartScript::WakeUp)
      .Op("GameStart", &GameStartScript::GameStart)
      .Op("BoxGet", &GameStartScript::BoxGet)
      .Op("BlackOut", &GameStartScript::BlackOut)
      .Op("GameOver", &GameStartScript::GameOver);
}

}  // namespace ky
