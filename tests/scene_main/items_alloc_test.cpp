// Ten simulated minutes of a run with items allocate nothing in the game:
// the six rings hunted down with the stick and the hand and their ring box
// sequences read through (typing, stage timers, the box opening, the key),
// candy and a battery picked up on the way, then the walk on through the
// facility. (A cassette is left lying: its pickup writes the saved progress,
// and a write to the store allocates.)
//
// What a run does once and for all is done before counting: the ring box's
// lines typed once (their glyphs rasterised), each view of the ring box and
// each ring model shown once. The doors stand open and the creature is kept
// from warping, because opening a door re-carves the navigation mesh and a
// warp re-plans, both of which allocate today and belong to other tests.
#include "game/interaction/door.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "game/story/text_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "ring_hunt.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

class ItemsAllocTest : public RingHuntTest {
 protected:
  void WarmUp() {
    TextManager& box = Get<TextManager>("Story/Narration");
    for (const char* line : {"浮き輪の模型？？", "ひょっとして、ここにはめるのか?", "鍵だ。これでやっと外に出られる。"}) {
      box.SetText(line);
      box.BackText();
    }
    for (int missing = 1; missing <= 5; ++missing) {
      box.ukiwaNum = std::to_string(missing);
      box.SetText("はまった。あとUKIWANUMつあつめよう。");
      box.BackText();
    }
    PauseScript::instance->PauseEnd();
    const char* views[] = {"RingBoxCanvas/Panel/FoundView", "RingBoxCanvas/Panel/BoxView", "RingBoxCanvas/Panel/KeyView",
                           "RingBoxCanvas/Panel/Skip"};
    Find("RingBoxCanvas/Panel")->SetActive(true);
    for (const char* v : views) {
      const bool was = Find(v)->activeSelf();
      Find(v)->SetActive(true);
      Frames(1);
      Find(v)->SetActive(was);
    }
    Find("RingBoxCanvas/Panel")->SetActive(false);
    for (GameObject* ring : items().ukiwas) {
      ring->SetActive(true);
      Frames(1);
      ring->SetActive(false);
    }
    for (auto& o : engine.scene()->objects()) {
      if (auto* d = o->GetComponent<Door>()) d->Open();
      if (auto* d = o->GetComponent<DoubleDoor>(); d && !(o->parent() && o->parent()->CompareTag("Exit"))) d->Open();
      if (auto* d = o->GetComponent<SlideDoor>()) d->Open();
      if (auto* d = o->GetComponent<ShowerCurtain>()) d->Open();
    }
    Seconds(3);
  }
};

TEST_F(ItemsAllocTest, TenMinutesOfARunWithItemsAllocateNothing) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  creature->maxUndetectTime = 1e9f;
  WarmUp();
  engine.Service<AudioDevice>()->nullBackend()->SetRecording(false);
  allocationCount = &AllocationCount;
  const double start = engine.clock().time;
  TakeEveryRing();
  ASSERT_TRUE(items().key);
  for (const char* more : {"Pickups/Blue/Candy0", "Pickups/Blue/Battery0", "Pickups/Red/Candy5"})
    if (Find(more)->activeSelf()) {
      ASSERT_TRUE(Take(*Find(more))) << more;
    }
  const double hunted = engine.clock().time - start;
  // On through the facility, from room point to room point, till ten minutes are up.
  for (int k = 0; engine.clock().time - start < 600; k = (k + 1) % 7) Walk(Waypoint(k), 60);
  EXPECT_EQ(gameAllocations, 0u) << "over " << engine.clock().time - start << " simulated s, " << hunted
                                 << " of them hunting the items";
  EXPECT_FALSE(Paused());
}

}  // namespace
}  // namespace ky::test
