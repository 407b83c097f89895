// The settings players change on the title screen and in the game's menu,
// kept in the saved store beside the progress: the brightness ("brightness",
// float, default 1.15: the gamma of the 3D picture, at which the darkest
// mark of the settings' test picture is just visible on a usual screen) and the language
// ("language", int: 0 Japanese, 1 English; absent: the system's locale).
// The music and sound levels ("music", "se") and the look sensitivity
// ("sensitive") have their own components.
#pragma once
#include <array>
#include <vector>

namespace ky {

class Engine;
class GameObject;
class Image;
class Scene;
class Slider;

inline constexpr float kDefaultBrightness = 1.15f;
inline constexpr float kMinBrightness = 0.5f;
inline constexpr float kMaxBrightness = 2.0f;

// The stored brightness, within the slider's range.
float ReadBrightness(const Engine& engine);
// Stores the brightness and applies it to the picture at once.
void SetBrightness(Engine& engine, float gamma);
// The grey the renderer shows for grey `v` at brightness `gamma`.
float BrightnessCurve(float v, float gamma);

// The stored music and sound-effect levels ("music", "se"), put on the two
// sliders without raising their change events, so that the levels a scene
// starts with are the stored ones whatever the sliders' bindings would do.
// The levels also go to the audio device's music and effects buses.
std::array<float, 2> ReadSoundLevels(const Engine& engine, const std::vector<Slider*>& sliders);
// Stores a level (0: music, 1: sound effects) and applies it to its bus.
void StoreSoundLevel(const Engine& engine, int which, float level);
// Puts the audio device in the stored headphone setting (the option "hrtf":
// 0 off, 1 on); ReadSoundLevels does it as each scene starts.
void ApplyHeadphones(const Engine& engine);
// A bus's gain for a slider's level: the middle of the slider, where the
// mix is balanced, plays sources at their own volume.
inline float BusGain(float level) { return level * 2; }

// Components that compose shown texts from the string tables themselves
// (not through LocalizedText) fill them again when the language changes.
class LanguageListener {
 public:
  virtual ~LanguageListener() = default;
  virtual void OnLanguageChanged() = 0;
};

// Selects language `n` (0 Japanese, 1 English; anything else is ignored),
// stores it and changes every text of the current scene at once, hidden ones
// included.
void SwitchLanguage(Engine& engine, int n);
// The selected language: 0 Japanese, 1 English.
int CurrentLanguage(const Engine& engine);
// Shows marks[i] on the selected language's button only.
void ShowLanguageMarks(const Engine& engine, const std::vector<GameObject*>& marks);

// The settings page's test picture: marks of near-black greys, shown as the
// renderer would show them, so the player sets the brightness until the
// darkest mark is barely visible.
void PaintBrightnessMarks(const std::vector<Image*>& marks, float gamma);

}  // namespace ky
