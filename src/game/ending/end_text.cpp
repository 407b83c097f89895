/*
 * Runs the endings as a chain of steps. Text() looks at yesNo and count, performs one step and
 * moves count on; the next call comes from a timer, a fade, an animation event or the player.
 * YesNoButton switches route and restarts the count, and the stored selector decides what the
 * First and LastWords routes tell. Every ending closes through EndingName, which sets finished_
 * and so shuts Text, YesNoButton and Skip. The noise of the true-end image and the timer for
 * breaking the ring run beside this chain and do not touch the count.
 */
#include "game/ending/end_text.h"

#include <algorithm>

#include "game/core/access_options.h"
#include "game/core/show.h"
#include "game/story/fade.h"
#include "game/story/text_manager.h"
#include "game/story/text_manager2.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"

namespace ky {

// EndingName stores the seen mark under these exact strings, so editing one loses the mark saved
// under the old text.
const char* const kEndingTitles[5] = {
    "END1 初めての脱出", "END2 変わりゆく運命", "END3 視線を逸らして", "TRUE END 永遠の化身", "HAPPY END 夢から目覚める",
};

namespace {
constexpr const char* kVoice = "謎の声";
constexpr const char* kFriend = "友人の声";
constexpr int kVoiceSound = 1;
constexpr int kFriendSound = 2;

void Play(Animator* a, const char* state) {
  if (a) a->Play(state);
}
// An index outside the list gives an empty string instead of reading past the end. The string is
// static so that the returned reference stays valid.
const std::string& At(const std::vector<std::string>& v, int i) {
  static const std::string kNone;
  return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : kNone;
}
int Size(const std::vector<std::string>& v) { return static_cast<int>(v.size()); }
}  // namespace

EndText::EndText()
    : end1("外に出た。夜の風が冷たい。\nでも……何か大事なことを、忘れている気がする。"),
      end2{
          "また、あの施設から外に出た。\n……背後から、誰かに見られている気がする。",
          "振り返らずに、歩き出した。\n同じ夜を、何度も繰り返している気がする。",
          "それでも、この道の先には\n帰る家があると信じて。",
      },
      end3{
          "ぼくは目を逸らして、走り出した。",
          "あいつは追ってこなかった。\nただ、泣いているような声が聞こえた。",
          "あいつが何だったのか、\nもう確かめることはできない。",
          "箱の中身を知らないまま、\nぼくは夜の中へ消えていった。",
      },
      trueEnd{
          "……やっと、開けてくれたね。",
          "その箱は、ここに迷い込んだ者の心をしまう箱。",
          "六つの浮き輪は、君が手放してきた思い出だ。",
          "あの夏の海で、君は溺れかけた。\nそれからずっと、ここで同じ夜をさまよっている。",
          "あいつも、かつては君と同じだった。",
          "出口を探して、見つけられずに、\nやがて姿を変えてしまった者。",
          "あいつは箱を見つめていただろう？\n自分の心が、そこにあったから。",
          "箱を開けた者は、次の番人になる。",
          "もう、どこにも行けない。",
          "次は、君の番だ。",
      },
      happyEnd{
          "……また、箱を開けたね。",
          "でも、今の君は前とは違う。",
          "耳を澄ませてごらん。\n誰かが、君を呼んでいる。",
          "……聞こえるかい？",
          "遠くから、波の音が聞こえる。",
          "おい、しっかりしろ！",
          "目を開けてくれよ……頼むから。",
          "お前、浮き輪を離さなかったんだな。",
          "その浮き輪のおかげで、\nお前は沈まずにすんだんだ。",
          "……そうだ。思い出した。",
          "あの夏、ぼくは海で溺れかけた。",
          "必死にしがみついていたのは、\n友だちが貸してくれた浮き輪だった。",
          "施設も、あいつも、\nぜんぶ夢の中のことだったのかもしれない。",
          "目を覚ますには、\nその浮き輪を壊さなければならない。",
          "壊せば、もう二度とここへは戻れない。\nそれでもいいかい？",
      },
      happyN{
          "……そうか。\nここにいれば、もう苦しくはない。",
          "でも、呼ぶ声は消えないよ。\nもう一度、よく考えてごらん。",
      },
      happyY{"……気がついたか！\nおかえり。"},
      yesLine("振り返ると、出口にあいつが立っていた。\nあいつは、ぼくの箱をじっと見つめている。") {}

// A missing store or key reads as 0, which selects END1.
int EndText::EndSelector() const {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  return prefs ? prefs->GetInt("end", 0) : 0;
}

void EndText::Narrate(const std::string& key) {
  if (!textManager) return;
  textManager->Claim(*this, "Text");  // its "next" control carries the ending on
  textManager->SetText(key);
}
void EndText::Speak(const std::string& key) {
  textManager2->SetText(key);
}
void EndText::Speaker(const char* name, int sound) {
  textManager2->ChangeName(name);
  textManager2->ChangeSound(sound);
}
void EndText::ClearNarration() {
  if (textManager) textManager->BackText();
}

void EndText::Text() {
  if (finished_) return;
  switch (yesNo) {
    case EndRoute::First: {
      const int e = EndSelector();
      if (e == 0) {
        End1();
      } else if (e == 1) {
        End2();
      } else {
        if (count == 0) Narrate(At(end2, 0));
        if (count == 1) CallLater("Text", 0.5f);
        if (count == 2) Show(yesNoPanel[0], true);
      }
      break;
    }
    case EndRoute::GoHome:
      if (count <= 0) count = 1;
      End2();
      break;
    case EndRoute::TurnAround:
      Yes();
      break;
    case EndRoute::LookAway:
      End3();
      break;
    case EndRoute::LookIn:
      // The fifth step hands over to LastWords. The nested Text() performs step 0 there and leaves
      // count at 1; returning at once keeps the increment below from running a second time and
      // skipping a line.
      if (count == 4) {
        whiteOutPanel->gameObject().SetActive(false);
        yesNo = EndRoute::LastWords;
        count = 0;
        Text();
        return;
      }
      TrueEndStep();
      break;
    case EndRoute::LastWords:
      // Selector values up to 2 tell TRUE END, 3 and above HAPPY END.
      if (EndSelector() <= 2)
        TrueEndText();
      else
        HappyEndText();
      break;
    case EndRoute::Refuse:
      // With two lines in happyN, counts 0 and 1 speak and count 2 opens the third choice again.
      // Refusing once more resets count, so the loop can repeat without end.
      if (count >= Size(happyN)) {
        Show(yesNoPanel[2], true);
      } else {
        Speaker(kVoice, kVoiceSound);
        Speak(At(happyN, count));
      }
      break;
    case EndRoute::Accept:
      if (count >= Size(happyY)) {
        EndingName(4);
      } else {
        Show(_BGM, true);
        Speaker(kFriend, kFriendSound);
        Speak(At(happyY, count));
      }
      break;
    default:
      return;  // no such route: nothing, not even the count moves
  }
  // Moved on only after the step, so a step must not call Text() directly: the nested call would
  // see the old count and repeat the step. CallLater avoids this.
  count += 1;
}

void EndText::End1() {
  if (count == 0) {
    Show(skipButton, true);
    Narrate(end1);
  } else {
    Show(skipButton, false);
    EndingName(0);
  }
}

void EndText::End2() {
  if (count < Size(end2)) {
    Show(skipButton, true);
    Narrate(At(end2, count));
  } else {
    Show(skipButton, false);
    EndingName(1);
  }
}

void EndText::End3() {
  if (count < Size(end3)) {
    Show(skipButton, true);
    Narrate(At(end3, count));
  } else {
    Show(skipButton, false);
    EndingName(2);
  }
}

void EndText::Yes() {
  switch (count) {
    case 0:
      // EndingName enables this animator again for the title fade.
      if (auto* a = blackOutPanel->gameObject().GetComponent<Animator>()) a->SetEnabled(false);
      blackOutPanel->FadeIn();  // its FadeInEnd calls Text()
      break;
    case 1:
      CallLater("Text", voiceStartTime);
      break;
    case 2:
      Show(creatureVoice, true);
      CallLater("Text", 5);
      break;
    case 3:
      Narrate(yesLine);
      break;
    case 4:
      boxPanel->FadeIn();  // its FadeInEnd calls Text()
      break;
    case 5:
      // Nothing is scheduled here: the route rests until YesNoButton answers.
      Show(yesNoPanel[1], true);
      break;
    default:
      break;
  }
}

void EndText::TrueEndStep() {
  switch (count) {
    case 0:
      ukiwaBox->transform().SetLocalEulerAngles(Vec3{-30, 180, 0});
      Show(boxImage, true);
      CallLater("Text", 2);
      break;
    case 1:
      if (audioClip) audioSource->PlayOneShot(*audioClip);
      Show(particle, true);
      Show(hikari, true);
      CallLater("Text", 1.8f);
      break;
    case 2:
      Show(collectionImage, true);  // its animation's WhiteOut event calls Text()
      break;
    case 3:
      boxPanel->gameObject().SetActive(false);
      Show(_BGM, true);
      Play(whiteOutPanel, "FadeOut");
      // This call arrives with count at 4, which Text() handles itself by switching to LastWords.
      CallLater("Text", 4);
      break;
    default:
      break;
  }
}

void EndText::TrueEndText() {
  const int L = Size(trueEnd);
  // Counted from the end of the list, so the effects follow its length: with ten lines, count 8
  // slows the text, 9 turns it red and 10 shows the title. Both are set before the line is spoken.
  if (count == L - 2) {
    textManager2->Slow();
    Show(_BGM, false);
    Show(particle, false);
  }
  if (count == L - 1) {
    textManager2->Red();
    if (gameOverAudioClip) gameOverAudioSource->PlayOneShot(*gameOverAudioClip);
    Show(gameOverImage, true);
  }
  if (count < L)
    Speak(At(trueEnd, count));
  else
    EndingName(3);
}

void EndText::HappyEndText() {
  const int c = count;
  if (c == 0 || c == 1 || c == 3) {
    Speak(At(happyEnd, c));
  } else if (c == 2) {
    Show(_BGM, false);
    Show(particle, false);
    Speak(At(happyEnd, 2));
  } else if (c == 4) {
    Narrate(At(happyEnd, 4));
  } else if (c == 5) {
    happtEndPanel->gameObject().SetActive(true);
    Show(audioSoto, true);
    CallLater("Text", 2);
  } else if (c == 6) {
    Speaker(kFriend, kFriendSound);
    Speak(At(happyEnd, 5));
  } else if (c == 7 || c == 8) {
    Speak(At(happyEnd, c - 1));
  } else if (c == 9) {
    Play(happtEndPanel, "WhiteOut");
    Play(ukiwaImage, "FadeIn");
    CallLater("Text", 2);
  } else if (c == 10) {
    Speak(At(happyEnd, 8));
  } else if (c == 11) {
    Play(happtEndPanel, "FadeOut");
    CallLater("Text", 2);
  } else if (c >= 12 && c <= 15) {
    Narrate(At(happyEnd, c - 3));
  } else if (c == 16) {
    CallLater("Text", 2);
  } else if (c == 17) {
    // The speaker was the friend since step 6, so name and sound must be switched back before this
    // line.
    Speaker(kVoice, kVoiceSound);
    Speak(At(happyEnd, 13));
  } else if (c == 18) {
    Speak(At(happyEnd, 14));
  } else if (c == 19) {
    Show(ukiwaBreakPanel, true);
    CallLater("Text", 1);
  } else if (c == 20) {
    Show(yesNoPanel[2], true);
  }
}

void EndText::YesNoButton(int n) {
  if (finished_) return;
  for (GameObject* p : yesNoPanel) Show(p, false);
  // Route and count must both be set before Text(), which performs step 0 of the new route at
  // once. A number outside the routes falls to the default case there and does nothing.
  yesNo = static_cast<EndRoute>(n);
  count = 0;
  Text();
}

void EndText::Skip() {
  if (finished_) return;
  int title = -1;
  const int e = EndSelector();
  if (e == 0)
    title = 0;
  else if (e == 1)
    title = 1;
  else if (yesNo == EndRoute::LookAway)
    title = 2;
  else if (yesNo == EndRoute::GoHome)
    title = 1;
  // From selector 2 on, only the LookAway and GoHome routes can be skipped; elsewhere the press
  // leaves everything as it was.
  if (title < 0) return;
  ClearNarration();
  Show(skipButton, false);
  EndingName(title);
}

void EndText::EndingName(int i) {
  // Checked before finished_ is set, so a bad index does not end the route.
  if (i < 0 || i >= 5) return;
  finished_ = true;
  if (auto* a = blackOutPanel->gameObject().GetComponent<Animator>()) {
    a->SetEnabled(true);
    a->Play("FadeIn2");
  }
  // Kept in a field because the delayed EndingName2 takes no argument.
  endNumber = i;
  CallLater("EndingName2", 3);
  if (PrefsStore* prefs = engine().Service<PrefsStore>())
    if (prefs->GetInt(kEndingTitles[i], 0) <= 0) prefs->SetInt(kEndingTitles[i], 1);
}

void EndText::EndingName2() {
  if (endNumber >= 0 && endNumber < static_cast<int>(endNumberTexts.size())) Show(endNumberTexts[endNumber], true);
  Show(clearTime, true);
}

void EndText::Noise() { SetNoise(1); }
void EndText::NoiseStop() { SetNoise(0); }

void EndText::SetNoise(float target) {
  noiseTarget_ = target;
  // In safe mode only the target changes here, and noise_ keeps its present value as the start of
  // the fade.
  if (SafeMode(engine().Service<PrefsStore>())) return;  // OnFrame fades to it
  noise_ = target;
  trueEndImage->material.SetFloat("_Noise", noise_);
}

void EndText::OnFrame() {
  if (!SafeMode(engine().Service<PrefsStore>())) return;
  // Half the strength the cue jumps to, reached over a fade.
  const float target = noiseTarget_ * 0.5f;
  // The equality test is reliable because min and max below land exactly on the target; once
  // there, the material is no longer written.
  if (noise_ == target) return;
  const float step = engine().clock().deltaTime / kSafeFadeSeconds;
  // The rate is one full unit per kSafeFadeSeconds, so going from 0 to the halved target of 0.5
  // takes half that time.
  noise_ = noise_ < target ? std::min(noise_ + step, target) : std::max(noise_ - step, target);
  trueEndImage->material.SetFloat("_Noise", noise_);
}

void EndText::UkiwaDrag() {
  if (ukiwaBroken_) return;
  // UkiwaEndDrag zeroes this sum, so the hold must last maxUkiwaDragTime without a break: letting
  // go at 2.9 of 3 seconds starts over.
  ukiwaDragTime += engine().clock().deltaTime;
  if (ukiwaDragTime < maxUkiwaDragTime) return;
  ukiwaBroken_ = true;
  Show(breakButton, false);
  Play(breakUkiwa, "Break");
  if (auto* a = ukiwaBreakPanel->GetComponent<Animator>()) a->Play("WhiteOut");
}

}  // namespace ky
