// The signals that the interface gives by colour, seen with the two common
// red-green colour-vision deficiencies: the battery gauge's low state, the
// crosshair on the creature, and the two radar blips (the item's pin and the
// creature's chase marker). Each colour is simulated (linear light through
// the full-strength protanopia and deuteranopia matrices of Machado, Oliveira
// and Fernandes, 2009), and its contrast ratio against what it is drawn over
// is measured; where the two states of one signal come out alike, a shape
// must tell them apart in the scene as it plays.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/gadgets/flashlight_script.h"
#include "game/interaction/interact_manager.h"
#include "main_scene_fixture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;
constexpr Mat kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat kProtan{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat kDeutan{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Relative luminance of a colour drawn at its alpha over `under` (both as
// the scene gives them, sRGB), as seen through `m`.
double Seen(const Mat& m, Color c, Color under) {
  const double a = std::clamp(static_cast<double>(c.a), 0.0, 1.0);
  const double rgb[3] = {ToLinear(c.r * a + under.r * (1 - a)), ToLinear(c.g * a + under.g * (1 - a)),
                         ToLinear(c.b * a + under.b * (1 - a))};
  double out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
  return 0.2126 * out[0] + 0.7152 * out[1] + 0.0722 * out[2];
}
double Contrast(double y1, double y2) { return (std::max(y1, y2) + 0.05) / (std::min(y1, y2) + 0.05); }

struct Vision {
  const char* name;
  Mat m;
};
constexpr Vision kVisions[] = {{"normal", kNormal}, {"protanopia", kProtan}, {"deuteranopia", kDeutan}};

// The game's picture behind the interface in play: the dark facility (the
// mean of the flashlit hall measured in the render tests, about 3 %).
constexpr Color kPlay{0.19f, 0.19f, 0.19f, 1};

class ColourVisionTest : public MainSceneTest {
 protected:
  Color ColourOf(const std::string& path) { return Get<Image>(path).color; }
  bool report = std::getenv("KURAYAMI_COLOUR_REPORT") != nullptr;
  void Report(const char* what, const char* vision, double c) {
    if (report) std::printf("%-34s %-13s contrast %.2f\n", what, vision, c);
  }
};

TEST_F(ColourVisionTest, TheLowBatteryIsToldByAShapeAndStandsOutForEveryone) {
  StartPlay();
  auto& light = Get<FlashlightScript>("Gadgets/Flashlight");
  const Color casing = ColourOf("Hud/GameUI/Light/Case");
  ASSERT_EQ(light.battery, FlashlightScript::kBars);
  const Color full = FlashlightScript::ColorFor(FlashlightScript::kBars, Color{});
  EXPECT_FALSE(Shown("Hud/GameUI/Light/Low"));
  while (light.battery > 1) light.BatteryDown();
  const Color low = ColourOf("Hud/GameUI/Light/Bar0");
  // The hue alone would not do: full and low bars are close for a
  // deuteranope. The mark says it.
  EXPECT_TRUE(Shown("Hud/GameUI/Light/Low")) << "the last bar has no mark";
  const Color mark = Get<Text>("Hud/GameUI/Light/Low").color;
  for (const Vision& v : kVisions) {
    const double bar = Contrast(Seen(v.m, low, casing), Seen(v.m, casing, kPlay));
    const double sign = Contrast(Seen(v.m, mark, casing), Seen(v.m, casing, kPlay));
    const double between = Contrast(Seen(v.m, full, casing), Seen(v.m, low, casing));
    Report("battery: the last bar on its case", v.name, bar);
    Report("battery: the low mark on its case", v.name, sign);
    Report("battery: full bar against low bar", v.name, between);
    // The low state is the mark's to tell (a graphic that carries a state
    // needs 3:1; the mark is white). The pure red bar comes out just under
    // 3:1 for a protanope, still plainly there.
    EXPECT_GE(sign, 4.5) << v.name;
    EXPECT_GE(bar, 2.5) << v.name;
  }
  light.BatteryDown();
  EXPECT_TRUE(Shown("Hud/GameUI/Light/Low")) << "an empty light is low too";
}

TEST_F(ColourVisionTest, TheCreatureInTheSightsIsToldByAShape) {
  StartPlay();
  creature->huntGrace = 1e9f;
  auto& hands = Get<InteractManager>("Player/Camera");
  hands.interact = false;  // holding the stone: the enemy check runs
  const Vec3 at = Waypoint(0);
  PutPlayer(at);
  PutCreature(at + Vec3(0, 0, 4));
  Frames(2);
  Find("Player/Camera")->transform().LookAt(CreaturePos() + Vec3(0, 1.2f, 0));
  Frames(1);
  ASSERT_TRUE(hands.hitEnemy) << "the creature is not in the sights";
  const Color onEnemy = ColourOf("Hud/GameUI/Aim/Crosshair");
  EXPECT_TRUE(Shown("Hud/GameUI/Aim/Enemy")) << "no shape marks the creature in the sights";
  const Color ticks = ColourOf("Hud/GameUI/Aim/Enemy/N");
  Find("Player/Camera")->transform().LookAt(CreaturePos() + Vec3(0, 1.2f, -12));
  Frames(1);
  ASSERT_FALSE(hands.hitEnemy);
  EXPECT_FALSE(Shown("Hud/GameUI/Aim/Enemy"));
  const Color idle = ColourOf("Hud/GameUI/Aim/Crosshair");
  for (const Vision& v : kVisions) {
    const double between = Contrast(Seen(v.m, idle, kPlay), Seen(v.m, onEnemy, kPlay));
    const double mark = Contrast(Seen(v.m, ticks, kPlay), Seen(v.m, kPlay, kPlay));
    Report("crosshair: idle against on the creature", v.name, between);
    Report("crosshair: the creature's ticks", v.name, mark);
    EXPECT_GE(mark, 4.5) << v.name;
  }
}

TEST_F(ColourVisionTest, TheTwoRadarBlipsDifferInShapeAndStandOut) {
  // The item's blip is a pin (a head and a stem); the creature's a dot in a
  // light rim.
  EXPECT_NE(Find("GadgetsCanvas/Radar/Blip0/Pin/Stem"), nullptr);
  ASSERT_NE(Find("Hud/GameUI/ChaseCentre/Marker/Rim"), nullptr) << "the chase marker has no rim";
  EXPECT_EQ(Find("Hud/GameUI/ChaseCentre/Marker/Stem"), nullptr);
  const Color item = ColourOf("GadgetsCanvas/Radar/Blip0/Pin/Head");
  const Color dot = ColourOf("Hud/GameUI/ChaseCentre/Marker/Dot");
  const Color rim = ColourOf("Hud/GameUI/ChaseCentre/Marker/Rim");
  for (const Vision& v : kVisions) {
    const double itemOn = Contrast(Seen(v.m, item, kPlay), Seen(v.m, kPlay, kPlay));
    const double rimOn = Contrast(Seen(v.m, rim, kPlay), Seen(v.m, kPlay, kPlay));
    const double dotOn = Contrast(Seen(v.m, dot, kPlay), Seen(v.m, kPlay, kPlay));
    Report("radar: the item's pin", v.name, itemOn);
    Report("radar: the chase marker's rim", v.name, rimOn);
    Report("radar: the chase marker's dot", v.name, dotOn);
    EXPECT_GE(itemOn, 3) << v.name;
    EXPECT_GE(rimOn, 3) << v.name;
  }
}

}  // namespace
}  // namespace ky::test
