// The game scene's sound levels. Each source plays at its fixed base volume
// times a level: music sources follow the music level, sound-effect sources
// and the further ("other") sources the sound-effect level. The in-game menu
// lowers the music and the other sources to a fifth and silences other
// source 0 while it is open; at the clear the music fades out over one
// second and only other source 6 (the clear's sound) is left playing.
#pragma once
#include <array>
#include <vector>

#include "game/core/options.h"
#include "platform/core/component.h"

namespace ky {

class AudioSource;
class Creature;
class Slider;

class AudioVolumeScript : public Component, public OptionListener {
 public:
  // Scene-set values.
  std::vector<Slider*> sliders;      // 0: music, 1: sound effects
  std::vector<AudioSource*> _BGM;    // two to four music sources
  std::vector<AudioSource*> _SE;     // at most three
  std::vector<AudioSource*> _other;  // seven or eight
  Creature* creature = nullptr;      // its chase music follows the music level

  // The two levels: music, sound effects.
  std::array<float, 2> volume{0.5f, 0.5f};

  static constexpr std::array<float, 4> kBGMVolume{0.2f, 1.0f, 0.2f, 0.2f};
  static constexpr std::array<float, 3> kSEVolume{0.2f, 0.6f, 0.4f};
  static constexpr std::array<float, 8> kOtherVolume{0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f, 0.5f};
  // What the menu leaves of the music and the other sources.
  static constexpr float kMenuFactor = 0.2f;

  // Bound to the sliders' value changes (the sliders are in the menu, so a
  // change applies the menu's levels).
  void MusicVolume();
  void SEVolume();
  // The in-game menu opens / closes.
  void Menu();
  void MenuReset();
  // The clear: the music fades out, the clear's sound starts.
  void Ending();
  // Stores the ending selector "end" := n.
  void Save(int n);

  bool ended() const { return end_; }

  void OnCreate() override;
  void OnFrame() override;
  // The headphone setting is heard at once.
  void OnOptionChanged(std::string_view key) override;

 private:
  void SetMusic(float factor);
  void SetOther(float factor, bool includeFirst);
  void SetSE();
  static void Off(AudioSource* s);
  bool end_ = false;
};

}  // namespace ky
