// The cassette collection. Cassettes picked up in runs are banked in
// "cassette"; each buys the next of six entries, in order ("collection" is
// the number bought), and a bought entry plays a short recording about the
// facility's past. An entry's "new" mark stays until its recording has been
// played once ("CT0".."CT5"); the collection's badge shows while any bought
// entry is unplayed. Buying the sixth earns "深層の旅人".
//
// CollectionTransition closes two shutters over the title, swaps in the
// panel and crossfades the music; Anntenn darkens the panel into a
// recording and back. CollectionAni scrolls the panel's background.
#pragma once
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class AudioSource;
class GameObject;
class Image;
class RectTransform;
class SoundEffect;
class Text;
class TextManager2;

class CollectionScript : public Component {
 public:
  // Scene-set values.
  Text* text = nullptr;                // the banked count, "× {0}"
  std::vector<GameObject*> _lock;      // per entry (see the scene's entry layout)
  SoundEffect* soundEffect = nullptr;  // clip 7: bought, clip 8: refused
  GameObject* _new = nullptr;          // the collection's badge
  GameObject* ending = nullptr;        // hidden until the first clear

  static constexpr std::array<int, 6> kPrice{1, 1, 1, 1, 1, 1};

  // Buys entry n (its lock's button).
  void OnClick(int n);
  // Opens entry n.
  void Unlock(int n);
  // Marks entry n's recording as played (its play control).
  void PlayCassette(int n);

  int cassetteNumber() const { return cassetteNumber_; }

  void OnStart() override;

 private:
  void UpdateLock();
  void UpdateCassette();
  void UpdateCT();
  int cassetteNumber_ = 0;
};

// The shutters between the title and the collection panel.
class CollectionTransition : public Component {
 public:
  // Scene-set values.
  RectTransform* rectTransform2 = nullptr;  // the lower shutter (the upper is this object's)
  SoundEffect* soundEffect = nullptr;       // 0: entering, 5: leaving, 6: the shutters start
  GameObject* collectionPanel = nullptr;
  std::vector<AudioSource*> _BGM;  // 0: the title music, 1: the collection music
  float closeSpeed = 0.5f;         // seconds to close
  float blackOutTime = 0.3f;       // seconds closed
  float openSpeed = 0.5f;          // seconds to open

  // Into the panel / back to the title (ignored while a transition runs).
  void Collection();
  void Back();

  bool running() const;

  void OnEnable() override;
  void OnFrame() override;

 private:
  void Begin(bool into, int clip);
  bool collection_ = false;
  bool close_ = false;
  float vol_ = 0;
  float f_ = 0;
  float half_ = 0;
  Vec2 pos_{0, 0};
  RectTransform* rectTransform_ = nullptr;
};

// The fade between the collection panel and a recording.
class Anntenn : public Component {
 public:
  // Scene-set values.
  float fadeIn = 0.5f;
  float blackOut = 0.3f;
  float fadeOut = 0.5f;
  float textTime = 0.5f;  // from the end of the brightening to the first line
  SoundEffect* soundEffect = nullptr;  // clip 2: a recording starts
  std::vector<GameObject*> gameObjects;     // per entry, its recording's panel
  std::vector<TextManager2*> textManagers;  // per entry, its recording's box
  std::vector<AudioSource*> _BGM;           // 0: the collection music, 1: the recording's

  // Starts entry n's recording (ignored while a fade runs).
  void Collection(int n);
  // Leaves entry n's recording (its box, after the last line or on skip).
  void Back(int n);
  // Scheduled: the recording's first line.
  void TextStart();

  bool running() const;

  void OnEnable() override;
  void OnFrame() override;

 private:
  void Apply();
  Image* image_ = nullptr;
  Color color_;
  bool fade_ = false;
  bool collection_ = false;
  float f_ = 0;
  float vol_ = 0;
  int number_ = 0;
};

// The panel's endless scroll: from 600 down to -600 in `speed` seconds.
class CollectionAni : public Component {
 public:
  float speed = 20;

  void OnFrame() override;
};

}  // namespace ky
