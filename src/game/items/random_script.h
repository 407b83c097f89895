// Scatters the run's items over fixed spawn points, so that they lie in
// different places each time. Two groups, blue and red: each item of a
// group goes to a distinct point of its group, drawn with the shared random
// generator, and takes the point's world position and rotation. The points
// are direct children named "Blue (0)" ... "Blue (32)" and "Red (0)" ...
// "Red (33)" (the red group has one more); 18 blue and 19 red stay empty.
// Placement happens once, when the component is first active.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class GameObject;

class RandomScript : public Component {
 public:
  std::vector<GameObject*> items;     // the blue group, at least `count` long
  std::vector<GameObject*> redItems;  // the red group, at least `count` long
  // The object whose direct children are the spawn points: this object
  // unless the scene names another (the level keeps its points with the
  // level, the items keep their placement with the items).
  GameObject* spawnPoints = nullptr;

  void OnStart() override;

 private:
  // Moves the first `count` of `group` onto distinct points named
  // "<prefix> (n)", n drawn from `pool`, which it empties as it draws.
  void Place(const std::vector<GameObject*>& group, std::vector<int>& pool, const char* prefix);

  int start = 0;   // first point number
  int end = 32;    // last blue point number
  int count = 15;  // items placed per group
  std::vector<int> numbers;     // blue point numbers not yet used
  std::vector<int> redNumbers;  // red point numbers not yet used
};

}  // namespace ky
