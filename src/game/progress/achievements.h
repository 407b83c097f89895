// The achievement table and its announcement popup. Grants queue their
// popups in call order; each is shown once. The head of the queue is the
// popup on screen: it is counted for displayTime, then closes, and the next
// one is counted from the moment the one before began to close.
//
// Scene wiring: the popup's closing animation raises AnimationEnd on its own
// object, so Achievements sits on the popup object; its audioSource must sit
// on an object that stays shown (the sound is started before the popup is).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/instance_slot.h"

namespace ky {

class Animator;
class AudioSource;
class Text;
class ZarnLocalizationScript;

class Achievements : public Component {
 public:
  // Scene-set values.
  Animator* _achievement = nullptr;  // the popup; state "Close" ends in AnimationEnd
  Text* _text = nullptr;             // the popup's text
  float displayTime = 2;
  std::vector<std::string> _name;       // names (also preference and text keys), in list order
  std::vector<std::string> _hint;       // hint text keys; empty: no hint
  std::vector<std::string> _condition;  // condition text keys
  AudioSource* audioSource = nullptr;   // the popup sound
  ZarnLocalizationScript* localizationScript = nullptr;  // the text lookup

  // Announces the achievement called `name` (nothing for an unknown name).
  // Neither reads nor writes its stored state.
  void GetAchievement(const std::string& name);
  void GetAchievement(std::string_view name);
  void GetAchievement(const char* name) { GetAchievement(std::string_view(name)); }
  // Queues the announcement of row n.
  void Achieve(int n);
  // Raised by the popup's closing animation.
  void AnimationEnd();

  // The queue of rows waiting; the head is the one on screen.
  const std::vector<int>& queue() const { return list_; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void AnimationStart(int n);
  void Close(int n);
  std::string Localized(const std::string& key) const;

  float time_ = 0;
  std::vector<int> list_;
  bool closing_ = false;  // the closing animation runs, its AnimationEnd still to come
};

// The scene's access point to its Achievements.
class Achievement : public Component {
 public:
  Achievements* achievements = nullptr;

  static InstanceSlot<Achievement> instance;

  void GetAchievement(const std::string& name);
  void GetAchievement(std::string_view name);
  void GetAchievement(const char* name) { GetAchievement(std::string_view(name)); }

  void OnCreate() override;
};

}  // namespace ky
