/*
 * Gives the registry an entry for each component type of the creature subsystem, pairing a string
 * name with a pointer to the member it stands for. A scene can then fill fields and bind
 * operations by those strings, so a scene-set member added to a class also needs its line here,
 * and renaming a string breaks whatever refers to it. Runtime state, such as the creature's motion
 * or the heartbeat's rate, stays out of these lists.
 */
#include "game/creature/creature_components.h"

#include "game/core/player.h"
#include "game/creature/catch_framing.h"
#include "game/creature/collision_detector.h"
#include "game/creature/creature.h"
#include "game/creature/creature_head.h"
#include "game/creature/facility_sound.h"
#include "platform/render/light.h"
#include "game/creature/presence_cues.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ky {

void RegisterCreatureGameComponents(ComponentRegistry& r) {
  // The counts follow the fixed index meanings in the class: five clips from walk to attack, two
  // speeds, waypoints 0-22 (23), room markers 0-5 (6) and two warp effects. Changing what an index
  // means or how many there are must be done in both places. The operations listed in this chain
  // all take no arguments.
  r.Register<Creature>("Creature")
      .Field("footStep", &Creature::footStep)
      .Field("audioClips", &Creature::audioClips)
      .Count(5)
      .Field("chaseBGM", &Creature::chaseBGM)
      .Field("volume", &Creature::volume)
      .Field("gameOverBGM", &Creature::gameOverBGM)
      .Field("BGM", &Creature::BGM)
      .Field("speed", &Creature::speed)
      .Count(2)
      .Field("perspective", &Creature::perspective)
      .Field("player", &Creature::player)
      .Field("points", &Creature::points)
      .Count(23)
      .Field("interactRange", &Creature::interactRange)
      .Field("playerPoints", &Creature::playerPoints)
      .Count(6)
      .Field("maxLostTime", &Creature::maxLostTime)
      .Field("attackDistance", &Creature::attackDistance)
      .Field("face", &Creature::face)
      .Field("cam", &Creature::cam)
      .Field("target", &Creature::target)
      .Field("maxLostAnimationTime", &Creature::maxLostAnimationTime)
      .Field("maxWaitTime", &Creature::maxWaitTime)
      .Field("maxWarpTime", &Creature::maxWarpTime)
      .Field("downDepth", &Creature::downDepth)
      .Field("particles", &Creature::particles)
      .Count(2)
      .Field("gameOverCanvas", &Creature::gameOverCanvas)
      .Field("breath", &Creature::breath)
      .Field("filter", &Creature::filter)
      .Field("maxUndetectTime", &Creature::maxUndetectTime)
      .Field("huntGrace", &Creature::huntGrace)
      .Field("panel", &Creature::panel)
      .Op("PauseButton", &Creature::PauseButton)
      .Op("PauseEnd", &Creature::PauseEnd)
      .Op("LogRoom", &Creature::LogRoom)
      .Op("Retry", &Creature::Retry)
      .Op("GameOver", &Creature::GameOver)
      .Op("BlackOut", &Creature::BlackOut)
      .Op("BlackOut2", &Creature::BlackOut2)
      .Op("Goishi", &Creature::Goishi)
      .Op("Goishi2", &Creature::Goishi2);
  // OnDetectObject takes the Collider that was touched, so it is declared on the detector's event
  // type instead of through Op. The type name and operation name given here are the strings a
  // binding has to match.
  CollisionDetector::TriggerEvent::DeclareOperation("Creature", "OnDetectObject", &Creature::OnDetectObject);

  // This event is the one the creature's sighting test is bound to; without that binding no
  // sighting reaches the creature.
  r.Register<CollisionDetector>("CollisionDetector").Field("onTriggerStay", &CollisionDetector::onTriggerStay);

  r.Register<CreatureRadar>("CreatureRadar")
      .Field("creature", &CreatureRadar::creature)
      .Required()
      .Field("rectTransform", &CreatureRadar::rectTransform)
      .Required()
      .Field("range", &CreatureRadar::range)
      .Field("radius", &CreatureRadar::radius)
      .Field("centerPoint", &CreatureRadar::centerPoint)
      .Required();
  r.Register<CreatureVoice>("CreatureVoice")
      .Field("playTime", &CreatureVoice::playTime)
      .Field("fadeOutTime", &CreatureVoice::fadeOutTime);
  r.Register<PlaneController>("PlaneController")
      .Field("player", &PlaneController::player)
      .Field("creature", &PlaneController::creature)
      .Field("_maxDistance", &PlaneController::_maxDistance);

  r.Register<CatchFraming>("CatchFraming")
      .Field("creature", &CatchFraming::creature)
      .Required()
      .Field("model", &CatchFraming::model)
      .Required()
      .Field("faceAtEnd", &CatchFraming::faceAtEnd)
      .Field("faceDistance", &CatchFraming::faceDistance);
  // The head's frame step dereferences both creature and look without a null check, hence Required
  // on the two. The turn limits have defaults in the class.
  r.Register<CreatureHead>("CreatureHead")
      .Field("creature", &CreatureHead::creature)
      .Required()
      .Field("look", &CreatureHead::look)
      .Required()
      .Field("maxTurn", &CreatureHead::maxTurn)
      .Field("turnSpeed", &CreatureHead::turnSpeed);
  // Beds, levels and reverbs hold seven entries because they are indexed by the player's room,
  // 0-6. One source may fill several rooms; its fade step comes from its loudest level, so 0.6
  // with a fadeTime of 3 moves 0.2 a second. distantSources and distantRooms are parallel lists
  // read up to the shorter one, while distantClips is drawn from independently.
  r.Register<FacilitySound>("FacilitySound")
      .Field("creature", &FacilitySound::creature)
      .Field("beds", &FacilitySound::beds)
      .Count(7)
      .Field("bedLevels", &FacilitySound::bedLevels)
      .Count(7)
      .Field("fadeTime", &FacilitySound::fadeTime)
      .Field("reverbs", &FacilitySound::reverbs)
      .Count(7)
      .Field("distantSources", &FacilitySound::distantSources)
      .Field("distantRooms", &FacilitySound::distantRooms)
      .Field("distantClips", &FacilitySound::distantClips)
      .Field("minInterval", &FacilitySound::minInterval)
      .Field("maxInterval", &FacilitySound::maxInterval)
      .Field("distantNear", &FacilitySound::distantNear)
      .Field("distantFar", &FacilitySound::distantFar);
  // One walk clip and one run clip for each room, 0-6. If either is null for the room entered, the
  // player keeps the pair already in use.
  r.Register<FloorSteps>("FloorSteps")
      .Field("creature", &FloorSteps::creature)
      .Field("player", &FloorSteps::player)
      .Field("walkClips", &FloorSteps::walkClips)
      .Count(7)
      .Field("runClips", &FloorSteps::runClips)
      .Count(7);
  // Rates are beats per minute. They rise linearly from slowRate at farDistance to fastRate at
  // nearDistance: with 60, 120, 20 and 4, a distance of 12 is halfway and gives 90. Beyond
  // farDistance there is no beat.
  r.Register<Heartbeat>("Heartbeat")
      .Field("creature", &Heartbeat::creature)
      .Field("cam", &Heartbeat::cam)
      .Field("audioSource", &Heartbeat::audioSource)
      .Field("clip", &Heartbeat::clip)
      .Field("nearDistance", &Heartbeat::nearDistance)
      .Field("farDistance", &Heartbeat::farDistance)
      .Field("slowRate", &Heartbeat::slowRate)
      .Field("fastRate", &Heartbeat::fastRate)
      .Field("quietVolume", &Heartbeat::quietVolume)
      .Field("loudVolume", &Heartbeat::loudVolume)
      .Field("viewAngle", &Heartbeat::viewAngle);
  // The near layer follows the heartbeat's rate, so it stays silent if heartbeat is unset. Its
  // volume runs from 0.35 to 1 times nearVolume; calmTime is in seconds.
  r.Register<MusicDirector>("MusicDirector")
      .Field("creature", &MusicDirector::creature)
      .Field("heartbeat", &MusicDirector::heartbeat)
      .Field("near", &MusicDirector::near)
      .Field("calm", &MusicDirector::calm)
      .Field("nearVolume", &MusicDirector::nearVolume)
      .Field("calmVolume", &MusicDirector::calmVolume)
      .Field("calmTime", &MusicDirector::calmTime);
}

}  // namespace ky
