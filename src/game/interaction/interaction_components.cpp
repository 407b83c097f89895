/*
 * Ties each component type to a string name, and its fields and operations to names of their own,
 * through member pointers. Callers that hold only a name, such as a lookup with FindOperation,
 * reach the methods this way. Renaming a string therefore breaks whoever uses it, even though the
 * code still compiles. State that a component finds or works out for itself is left unregistered.
 */
#include "game/interaction/interaction_components.h"

#include "game/core/sound_effect.h"
#include "game/creature/creature.h"
#include "game/interaction/door.h"
#include "game/interaction/goishi.h"
#include "game/interaction/interact_manager.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "game/story/fade.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"

namespace ky {

void RegisterInteractionGameComponents(ComponentRegistry& r) {
  // The source and its base volume are not fields, since SoundingFixture::OnCreate takes them from
  // the door's own object.
  r.Register<SlideDoor>("SlideDoor")
      .Field("isOpen", &SlideDoor::isOpen)
      .Field("minPos", &SlideDoor::minPos)
      .Field("maxPos", &SlideDoor::maxPos)
      .Field("speed", &SlideDoor::speed)
      .Field("audioClip", &SlideDoor::audioClip)
      .Op("Interact", &SlideDoor::Interact)
      .Op("InteractDoor", &SlideDoor::InteractDoor)
      .Op("Open", &SlideDoor::Open)
      .Op("Close", &SlideDoor::Close)
      .Op("Creature", &SlideDoor::Creature);
  // The animator is required because Door::Open() and Door::Close() use it without a null check.
  // CarveOn is an operation so that the end of the opening animation can call it.
  r.Register<Door>("Door")
      .Field("animator", &Door::animator)
      .Required()
      .Field("isOpen", &Door::isOpen)
      .Op("Interact", &Door::Interact)
      .Op("InteractDoor", &Door::InteractDoor)
      .Op("Open", &Door::Open)
      .Op("Close", &Door::Close)
      .Op("Creature", &Door::Creature)
      .Op("CarveOn", &Door::CarveOn)
      .Op("CarveOff", &Door::CarveOff);
  // Two entries are needed because Open() and Close() index both [0] and [1]. An entry may be
  // null, as each is tested before it plays.
  r.Register<DoubleDoor>("DoubleDoor")
      .Field("animators", &DoubleDoor::animators)
      .Count(2)
      .Field("isOpen", &DoubleDoor::isOpen)
      .Op("Interact", &DoubleDoor::Interact)
      .Op("InteractDoor", &DoubleDoor::InteractDoor)
      .Op("Open", &DoubleDoor::Open)
      .Op("Close", &DoubleDoor::Close)
      .Op("Creature", &DoubleDoor::Creature)
      .Op("CarveOn", &DoubleDoor::CarveOn)
      .Op("CarveOff", &DoubleDoor::CarveOff);
  r.Register<ShowerCurtain>("ShowerCurtain")
      .Field("isOpen", &ShowerCurtain::isOpen)
      .Field("speed", &ShowerCurtain::speed)
      .Field("isBoy", &ShowerCurtain::isBoy)
      .Field("audioClip", &ShowerCurtain::audioClip)
      .Op("Interact", &ShowerCurtain::Interact)
      .Op("InteractCurtain", &ShowerCurtain::InteractCurtain)
      .Op("Open", &ShowerCurtain::Open)
      .Op("Close", &ShowerCurtain::Close)
      .Op("Creature", &ShowerCurtain::Creature);
  // Door and rack register as the same type and differ by `U`: a part without it never slides.
  // `minPos` is not offered, so the closed position stays 0.
  r.Register<Shokusenki>("Shokusenki")
      .Field("U", &Shokusenki::U)
      .Field("slide", &Shokusenki::slide)
      .Field("animator", &Shokusenki::animator)
      .Field("isOpen", &Shokusenki::isOpen)
      .Field("maxPos", &Shokusenki::maxPos)
      .Field("speed", &Shokusenki::speed)
      .Op("Interact", &Shokusenki::Interact)
      .Op("InteractDoor", &Shokusenki::InteractDoor)
      .Op("Open", &Shokusenki::Open)
      .Op("Close", &Shokusenki::Close);
  // The clips are told apart by position alone, so swapping the two entries swaps the opening and
  // closing sounds.
  r.Register<DoorSE>("DoorSE")
      .Field("audioClips", &DoorSE::audioClips)
      .Count(2)
      .Op("Open", &DoorSE::Open)
      .Op("Close", &DoorSE::Close);
  // `interact` and `hitEnemy` are left out as running state, so play begins with the hands free.
  // Some values switch a feature off: a `pickCone` of 0 ends the search around the crosshair, a
  // `throwClearance` of 0 allows a throw at any distance from a wall, and a `pickTargetLayer`
  // outside 0 to 31 skips the pick-target ray.
  r.Register<InteractManager>("InteractManager")
      .Field("interactRange", &InteractManager::interactRange)
      .Field("interactTextObject", &InteractManager::interactTextObject)
      .Field("crosshairs", &InteractManager::crosshairs)
      .Field("throwRange", &InteractManager::throwRange)
      .Field("crosshairsImage", &InteractManager::crosshairsImage)
      .Field("enemyMark", &InteractManager::enemyMark)
      .Field("throwButton", &InteractManager::throwButton)
      .Field("goishi", &InteractManager::goishi)
      .Field("pos", &InteractManager::pos)
      .Field("vec", &InteractManager::vec)
      .Field("speed", &InteractManager::speed)
      .Field("creature", &InteractManager::creature)
      .Field("fade", &InteractManager::fade)
      .Field("soundEffect", &InteractManager::soundEffect)
      .Field("pickTargetLayer", &InteractManager::pickTargetLayer)
      .Field("reachMarker", &InteractManager::reachMarker)
      .Field("pickCone", &InteractManager::pickCone)
      .Field("pickHighlight", &InteractManager::pickHighlight)
      .Field("throwClearance", &InteractManager::throwClearance)
      .Op("HandButton", &InteractManager::HandButton)
      .Op("ThrowGoishi", &InteractManager::ThrowGoishi)
      .Op("WhiteOut", &InteractManager::WhiteOut);
  // No operations are needed, since the stone acts only from its enable, frame and collision
  // callbacks. `vol` must be set for the impact to be heard: it starts at 0 and multiplies the
  // sound setting.
  r.Register<Goishi>("Goishi")
      .Field("se", &Goishi::se)
      .Field("vol", &Goishi::vol);
}

}  // namespace ky
