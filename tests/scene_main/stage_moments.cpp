// Opens the game scene in a window at a chosen moment of play, for the
// README's pictures and the windowed benchmark of a chase:
//   opening   the scene as it starts (the wake-up and the first line)
//   corridor  play under way, the player at a waypoint looking along `--yaw`
//   chase     the creature running at the player from `--distance` ahead
//   gameover  the player caught, the game-over screen coming up
//   retry     the retry pressed, play coming back
//   warp      the creature, `--distance` ahead, losing itself and warping away
//   item      the player crouched before the ring of colour `--point`, lit by the flashlight
//   ringbox   the sixth ring just picked up: the ring box runs to the key
//   inventory three rings and a few other items held, the inventory open
//   ending    the exit used with the key after `--clears` clears (and on
//             `--difficulty`), the ending read line by line, its choices
//             answered in turn by `--answer` (a control under EndCanvas),
//             to its title or to the first choice left unanswered
//   gallery   the ending gallery with the first three endings seen
//   battery   as corridor, the flashlight down to its last bar
//   help      as corridor, the help overlay opened
//   tv        the player before the lounge's TV, the character just used
//   radar     as corridor, a radar's scan under way for an item `--distance`
//             ahead and `--side` to the right (its blip shows once it ends)
// The moment is set up by playing the scene headless-style before the first
// drawn frame (the opening skipped, the actors placed); the window loop's
// options then work as in the game (--screenshot-at, --bench-frames, ...).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "game/ending/end_text.h"
#include "game/ending/finale.h"
#include "game/ending/game_clear.h"
#include "game/gadgets/flashlight_script.h"
#include "game/gadgets/item_radar.h"
#include "game/gadgets/tovik.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "window_loop.h"

namespace {

using namespace ky;

constexpr float kDt = 1.0f / 60;

Status Run(Engine& e, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
    if (Status s = e.Frame(kDt); !s) return s;
  return {};
}

bool Press(Engine& e, const char* path) {
  GameObject* o = e.scene()->Find(path);
  if (!o || !o->activeInHierarchy()) return false;
  o->GetComponent<Button>()->Press();
  return true;
}

Status SkipOpening(Engine& e) {
  for (int i = 0; i < 60 * 60; ++i) {
    if (PauseScript::instance.Get() && !PauseScript::instance->pause) {
      // The moments put the creature on the player at once: no first-hunt grace.
      e.scene()->Find("Enemy")->GetComponent<Creature>()->huntGrace = 0;
      return {};
    }
    Press(e, "Story/Skip");
    if (Status s = e.Frame(kDt); !s) return s;
  }
  return Error{"the opening never ended"};
}

Vec3 Point(Engine& e, int i) { return e.scene()->Find("Level/Waypoints/P" + std::to_string(i))->transform().position(); }

struct Moment {
  std::string name = "opening";
  int point = 0;
  int creaturePoint = -1;
  float yaw = 0;
  float distance = 5;
  float side = 0;
  float runSpeed = 0.7f;
  int clears = 0;
  int difficulty = 1;
  std::vector<std::string> answers;
  std::vector<std::string> press;  // buttons pressed once the moment is set
};

const char* const kSeen[] = {"END1 初めての脱出", "END2 変わりゆく運命", "END3 視線を逸らして"};

Status StageEnding(Engine& e, const Moment& m) {
  Scene& sc = *e.scene();
  e.Service<PrefsStore>()->SetInt("Clear", m.clears);
  e.Service<PrefsStore>()->SetInt("difficulty", m.difficulty);
  if (m.difficulty == 2) e.Service<PrefsStore>()->SetInt("TRUE END 永遠の化身", 1);
  std::size_t next = 0;
  if (!ItemManager::instance) sc.CreateObject("Inventory").AddComponent<ItemManager>();
  ItemManager::instance->key = true;
  if (Status s = Run(e, 2.0f); !s) return s;
  sc.Find("Ending/Exit")->GetComponent<GameClear>()->InteractDoor();
  for (int i = 0; i < 60 * 120; ++i) {
    GameObject* t = sc.Find("EndCanvas/ClearTime");
    if (t && t->activeInHierarchy()) return Run(e, 1.5f);
    for (int k = 0; k < 3; ++k) {
      GameObject* c = sc.Find("EndCanvas/Choice" + std::to_string(k));
      if (!c || !c->activeInHierarchy()) continue;
      if (next >= m.answers.size()) return {};
      if (m.answers[next] == "Break") {
        // Held until the ring breaks: the picture is of the pieces flying.
        auto* endText = sc.Find("Ending/Director")->GetComponent<EndText>();
        sc.Find("EndCanvas/Choice2/BreakButton")->GetComponent<UkiwaBreakButton>()->OnButtonDown();
        for (int j = 0; j < 60 * 10 && !endText->ukiwaBroken(); ++j)
          if (Status s = e.Frame(kDt); !s) return s;
        return Run(e, 0.45f);
      }
      if (!Press(e, ("EndCanvas/" + m.answers[next++]).c_str())) return Error{"no control " + m.answers[next - 1]};
    }
    Press(e, "EndCanvas/Narration/Next");
    Press(e, "EndCanvas/Speaker/Next");
    if (Status s = e.Frame(kDt); !s) return s;
  }
  return Error{"the ending never reached its title"};
}

Status StageOnly(Engine& e, const Moment& m);

Status Stage(Engine& e, const Moment& m) {
  if (Status s = StageOnly(e, m); !s) return s;
  for (const std::string& path : m.press) {
    if (!Press(e, path.c_str())) return Error{"no control '" + path + "' on screen"};
    if (Status s = Run(e, 0.1f); !s) return s;
  }
  return {};
}

Status StageOnly(Engine& e, const Moment& m) {
  if (m.name == "gallery") {
    for (const char* k : kSeen) e.Service<PrefsStore>()->SetInt(k, 1);
    if (Status s = e.LoadScene("Ending"); !s) return s;
    return Run(e, 1.5f);
  }
  if (Status s = e.LoadScene("MainScene"); !s) return s;
  if (m.name == "opening") return {};
  if (Status s = SkipOpening(e); !s) return s;
  if (m.name == "ending") return StageEnding(e, m);
  Scene& sc = *e.scene();
  auto* creature = sc.Find("Enemy")->GetComponent<Creature>();
  auto* agent = sc.Find("Enemy")->GetComponent<NavAgent>();
  Transform& body = sc.Find("Player")->transform();
  if (m.name == "item" || m.name == "ringbox" || m.name == "inventory") {
    // The creature is kept out of the way: far off and blind.
    sc.Find("Enemy/Sense")->SetActive(false);
    agent->Warp(Point(e, 16));
    ItemManager& items = *ItemManager::instance.Get();
    GameObject* ring = sc.Find("Pickups/Blue/Ring" + std::to_string(m.point % 6));
    if (m.name == "item") {
      const Vec3 p = ring->transform().position();
      const Vec3 from = p - Vec3(0, 0, 1.1f);
      body.SetPosition(Vec3(from.x, 0, from.z));
      body.SetEulerAngles({0, 0, 0});
      sc.Find("Player")->GetComponent<Player>()->SitButton();
      if (Status s = Run(e, 1.0f); !s) return s;
      sc.Find("Player/Camera")->transform().SetLocalEulerAngles({30, 0, 0});
      return Run(e, 0.1f);
    }
    const int held = m.name == "ringbox" ? 5 : 3;
    for (int i = 0, n = 0; n < held; ++i)
      if (i != m.point % 6) {
        items.get[i] = true;
        items.ukiwa += 1;
        sc.Find("Pickups/Blue/Ring" + std::to_string(i))->SetActive(false);
        ++n;
      }
    if (m.name == "ringbox") {
      ring->GetComponent<Item>()->Interact();
      return Run(e, 0.1f);
    }
    items.candy = 2;
    items.battery = 1;
    items.cassette = 1;
    if (!Press(e, "Hud/GameUI/ItemButton")) return Error{"no ITEM control on screen"};
    return Run(e, 0.1f);
  }
  const Vec3 at = Point(e, m.point);
  if (m.name == "corridor" || m.name == "battery" || m.name == "help" || m.name == "tv" || m.name == "radar") {
    // The creature stays away: it patrols from a far point, blind.
    sc.Find("Enemy/Sense")->SetActive(false);
    if (m.creaturePoint >= 0) agent->Warp(Point(e, m.creaturePoint));
    body.SetPosition(m.name == "tv" ? Vec3{21.3f, 0, 15.5f} : at);
    body.SetEulerAngles({0, m.name == "tv" ? 90 : m.yaw, 0});
    if (Status s = Run(e, 0.5f); !s) return s;
    if (m.name == "battery")
      for (int i = 0; i < 4; ++i) sc.Find("Gadgets/Flashlight")->GetComponent<FlashlightScript>()->BatteryDown();
    if (m.name == "help" && !Press(e, "Hud/GameUI/Help")) return Error{"no help control on screen"};
    if (m.name == "tv") sc.Find("Gadgets/Tovi")->GetComponent<Tovik>()->Interact();
    if (m.name == "radar") {
      GameObject& lost = sc.CreateObject("LostItem");
      lost.transform().SetPosition(at + body.forward() * m.distance + body.right() * m.side);
      auto* item = lost.AddComponent<Item>();
      item->type = "candy";
      auto* tracker = sc.Find("Player/Camera/Radar0")->GetComponent<ItemRadar>();
      tracker->items = {item};
      tracker->ItemScan();
    }
    return Run(e, 0.1f);
  }
  // The player stands at the point looking along `yaw`; the creature comes
  // up `distance` ahead of them (close enough to be sensed in any case).
  body.SetPosition(at);
  body.SetEulerAngles({0, m.yaw, 0});
  const float d = m.name == "chase" || m.name == "warp" ? m.distance : 0.9f;
  agent->Warp(at + body.forward() * d + body.right() * m.side);
  if (m.name == "chase") {
    // Slow enough that the picture has it still coming (0 holds it where it
    // is, chasing, for as long as a benchmark runs).
    creature->speed[1] = m.runSpeed;
    return Run(e, 0.2f);
  }
  if (m.name == "warp") {
    // Unseen (its senses off) and made impatient: it loses itself on the
    // spot and sinks through its warp.
    sc.Find("Enemy/Sense")->SetActive(false);
    const float patience = creature->maxUndetectTime;
    creature->maxUndetectTime = 0.2f;
    if (Status s = Run(e, 0.4f); !s) return s;
    creature->maxUndetectTime = patience;  // or the warp would be cut short again and again
    return {};
  }
  if (m.name == "retry") {
    // Caught, the retry pressed on the game-over screen, play coming back.
    if (Status s = Run(e, 3.0f); !s) return s;
    if (!Press(e, "GameOverCanvas/Panel/Retry")) return Error{"no retry control on screen"};
    return Run(e, 2.2f);
  }
  return Run(e, 0.1f);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"opens the game scene at a chosen moment"};
  ky::WindowOptions opts;
  Moment m;
  std::vector<std::string> shots;
  std::string lang = "ja";
  cli.add_option("moment", m.name,
                 "opening, corridor, chase, gameover, retry, warp, item, ringbox, inventory, ending, gallery, "
                 "battery, help, tv or radar")
      ->check(CLI::IsMember({"opening", "corridor", "chase", "gameover", "retry", "warp", "item", "ringbox", "inventory",
                             "ending", "gallery", "battery", "help", "tv", "radar"}));
  cli.add_option("--clears", m.clears, "ending: clears before this one (0 END1, 1 END2, 2 or more the choices)");
  cli.add_option("--difficulty", m.difficulty, "ending: the level (2 with TRUE END seen: the HAPPY END route)");
  cli.add_option("--answer", m.answers, "ending: the answer to each choice in turn (Choice0/Back, ...)");
  cli.add_option("--point", m.point, "Waypoint the moment takes place at (item, ringbox: the ring's colour)");
  cli.add_option("--creature-point", m.creaturePoint, "corridor: waypoint the creature is sent to");
  cli.add_option("--yaw", m.yaw, "The player's facing, degrees");
  cli.add_option("--distance", m.distance, "chase: the player's distance from the creature (radar: the item's)");
  cli.add_option("--side", m.side, "chase: how far right of the player's line the creature starts (radar: the item)");
  cli.add_option("--run-speed", m.runSpeed, "chase: the creature's running speed");
  cli.add_option("--press", m.press, "A button pressed once the moment is set (a scene path; repeatable)");
  cli.add_option("--lang", lang);
  cli.add_option("--width", opts.width);
  cli.add_option("--height", opts.height);
  cli.add_option("--internal-height", opts.internalHeight);
  cli.add_option("--fixed-dt", opts.fixedDt);
  cli.add_option("--screenshot-at", shots);
  cli.add_option("--bench-frames", opts.benchFrames);
  cli.add_option("--quit-after", opts.quitAfter);
  CLI11_PARSE(cli, argc, argv);
  for (auto& s : shots) {
    auto shot = ky::ParseScreenshotAt(s);
    if (!shot) {
      std::fprintf(stderr, "%s\n", shot.error().c_str());
      return 2;
    }
    opts.screenshots.push_back(*shot);
  }
  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = false;
  options.memoryPrefs = true;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  options.lang = lang;
  ky::App app(log, options);
  app.engine().random().Reseed(7);
  opts.onOpen = [m, &log](ky::Engine& e) {
    ky::Status s = Stage(e, m);
    if (s) {
      char line[96];
      std::snprintf(line, sizeof line, "%s staged at %.2f s", m.name.c_str(), e.clock().time);
      log.Info(line);
    }
    return s;
  };
  return ky::RunWindowed(app.engine(), opts);
}
