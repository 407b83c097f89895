// A layer of the music (music_mixer.h) in a scene: its phrases, and the
// AudioSource on the same object as its fader. Whatever sets that source's
// volume (the sound settings, the chase, a fade at the end) sets the
// layer's level, times the source's bus, and the mixer moves to it as a
// crossfade of at least `fadeTime` seconds. The source itself plays no clip.
// The layer sounds while its object is active.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioDevice;
class AudioSource;

class MusicLayer : public Component {
 public:
  std::vector<AudioClip*> phrases;
  float fadeTime = 2;  // seconds from silence to full level; at least 1
  float tail = 0;      // seconds each phrase rings on under the next
  float gain = 1;      // the layer's own level in its piece, times its fader's
  // A layer of grains when maxGap > 0: one phrase at a time, minGap to
  // maxGap seconds apart, on a grid of `grid` seconds (music_mixer.h).
  float minGap = 0, maxGap = 0, grid = 0;
  int seed = 0;        // 0: a new order each time the game runs

  // The mixer's layer, -1 while not sounding.
  int layer() const { return layer_; }
  // The level the mixer is moving to.
  float Target() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  ~MusicLayer() override;

 private:
  AudioDevice* device_ = nullptr;
  AudioSource* fader_ = nullptr;
  int layer_ = -1;
};

}  // namespace ky
