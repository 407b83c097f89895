// The title screen's hub. It switches scenes (start a run, back to the
// title, the ending gallery), shows and changes the difficulty, shows the
// two "new" marks that announce a newly opened hard level, and erases the
// saved progress after the player confirms.
//
// Every scene carries a TitleScript, so every scene asks for 60 frames per
// second; a copy without level images only holds the scene-switch buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ky {

class ButtonManager;
class GameObject;
class Image;
class SoundEffect;

class TitleScript : public Component {
 public:
  // Scene-set values.
  std::vector<Image*> images;          // one per level; empty: a scene-switch holder only
  std::vector<std::string> sprites;    // 0: a level image unselected, 1: selected
  std::vector<ButtonManager*> buttons;  // the level buttons, by level
  std::vector<GameObject*> _new;       // the hard level's two "new" marks
  SoundEffect* soundEffect = nullptr;  // clip 0: the level changes
  GameObject* deleteConfirm = nullptr;  // the "erase everything?" question
  GameObject* deleteConfirmFinal = nullptr;  // the second, last question

  // The level shown as selected, 0 to 2.
  int difficulty = 1;

  // Starts a run.
  void StartButton();
  // Back to the title screen.
  void TitleButton();
  // Opens the ending gallery.
  void EndingButton();
  // Selects level n (the level buttons pass their level).
  void Difficulty(int n);
  // Asks whether to erase everything: the erase cannot be undone, so the
  // erase control only shows the question (with no question in the scene it
  // erases at once).
  void DeleteSaveData();
  // The first question's "yes": a player's whole progress is at stake, so
  // the game asks once more (with no second question it erases at once).
  void DeleteSaveDataAgain();
  // The last question's "yes": erases every saved value, progress and
  // settings alike, and reloads the title so that every part of it starts
  // over.
  void DeleteSaveDataConfirmed();
  // Either question's "no".
  void DeleteSaveDataCancel();

  void OnCreate() override;

 private:
  void ShowSprite(int level, int sprite);
};

}  // namespace ky
