// What the player hears between the creature's own sounds.
//
// FacilitySound keeps the quiet bed of the room the player is in (one looping
// 2D source per room, crossfaded as they walk from room to room) and, now and
// then, plays a distant noise (a door, a thump, something dragged) from a 3D
// source in a room the player is not in, so that the building seems to hold
// something else even while the creature is far away. The room's kind also
// sets the reverb everything in it is heard with (`reverbs`: "tiled",
// "bare", "carpet", "cluttered"), as the beds are chosen.
//
// Heartbeat beats while the creature is near and the player cannot see it:
// slow at the edge of its range, racing at arm's length. A creature in plain
// view needs no heartbeat to be frightening; one behind a wall or behind the
// player's back does.
//
// MusicDirector lets the music follow the creature: the ambience while it
// is far or patrolling, a tension layer that builds with the heartbeat while
// it is near and unseen, the chase (the creature's own fader), and a calm
// after a chase it has lost. Every change is a crossfade of the music's
// layers (MusicLayer), a second or more.
//
// Both fall silent while the world is paused (the narration, the catch), and
// neither changes what the creature does.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioSource;
class Creature;
class GameObject;
class Player;

class FacilitySound : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;     // whose room rules say where the player is
  std::vector<AudioSource*> beds;   // rooms 0-6; rooms of one kind may share a source
  std::vector<float> bedLevels;     // the volume of each room's bed while the player is in it
  float fadeTime = 2;               // seconds for a bed to fade in or out fully
  std::vector<std::string> reverbs;  // rooms 0-6: the kind of room, for its reverb
  std::vector<AudioSource*> distantSources;  // 3D sources placed in the rooms
  std::vector<int> distantRooms;             // the room of each distant source
  std::vector<AudioClip*> distantClips;
  float minInterval = 20;  // seconds between two distant noises
  float maxInterval = 45;
  // How far from the player a distant noise is made, where a room has a
  // source so far with at most a wall between: nearer it would be no longer
  // distant, farther or behind more walls it would be lost.
  float distantNear = 8;
  float distantFar = 30;

  void OnStart() override;
  void OnFrame() override;

  // ---- state (read by tests) ----
  int room = -1;          // the player's room last frame
  float untilDistant = 0;  // seconds to the next distant noise
  int lastDistant = -1;    // index of the distant source that sounded last

 private:
  void StepBeds(float dt);
  void StepDistant(float dt);
};

// The player's own steps sound of the floor under them: the room's floor
// kind picks the walking and running loops the player's controller plays,
// and a step loop already playing changes with the floor.
class FloorSteps : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;   // whose room rules say where the player is
  Player* player = nullptr;
  std::vector<AudioClip*> walkClips;  // rooms 0-6
  std::vector<AudioClip*> runClips;   // rooms 0-6

  void OnFrame() override;

  // ---- state (read by tests) ----
  int room = -1;
};

class Heartbeat : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;
  GameObject* cam = nullptr;      // where the player looks from
  AudioSource* audioSource = nullptr;
  AudioClip* clip = nullptr;
  float nearDistance = 2;   // at or within this, the fastest beat
  float farDistance = 12;   // beyond this, no heartbeat
  float slowRate = 62;      // beats per minute at farDistance
  float fastRate = 150;     // beats per minute at nearDistance
  float quietVolume = 0.25f;  // one beat's volume at farDistance ...
  float loudVolume = 1;       // ... and at nearDistance
  float viewAngle = 32;     // half-angle of what the player sees, degrees

  // Beats per minute with the creature `distance` away (0 beyond farDistance).
  float Rate(float distance) const;
  // Whether the player sees the creature: within the view cone, no wall between.
  bool SeesCreature() const;

  void OnFrame() override;

  // ---- state (read by tests) ----
  float rate = 0;   // this frame's rate, 0 when silent
  float phase = 0;  // 0-1 through the current beat
  int beats = 0;    // beats played since the scene started
};

class MusicDirector : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;
  Heartbeat* heartbeat = nullptr;
  AudioSource* near = nullptr;  // faders of the tension and the calm layers
  AudioSource* calm = nullptr;
  float nearVolume = 0.15f;  // the tension at arm's length
  float calmVolume = 0.12f;
  float calmTime = 20;       // seconds of calm after a lost chase

  void OnFrame() override;

  // ---- state (read by tests) ----
  enum class Mood { Far, Near, Chase, Calm };
  Mood mood = Mood::Far;
  float calmLeft = 0;
};

}  // namespace ky
