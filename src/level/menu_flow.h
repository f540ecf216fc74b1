#pragma once
// The screens between levels until the full menus and the weapon shop take their place:
// MainMenuStart opens the save when the main menu is first shown, and MissionBriefing names the
// chosen level in the weapon-select scene, with a play control that loads its scene behind a
// loading bar.

#include <memory>

#include "core/game_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sr {

// Equips the weapons saved as equipped (curWeaponId, curSideWeaponId), or the first entry of
// each catalogue when there is none, and makes sure the starters are owned.
void EquipSavedWeapons(GameManager& gm);

class MainMenuStart final : public Component {
 public:
  // ---- Designer fields ----
  Ref<GameManager> gameManager;  ///< The manager of this scene (it removes itself on a return).
  Ref<ui::Text> moneyText;       ///< Optional: "$ 1250".

  // On the first opening (the scene's own manager became the one manager) the save is read,
  // or the first-run defaults applied; later returns keep what the manager holds.
  void Start() override;
  void Update() override;
};

class MissionBriefing final : public Component {
 public:
  // ---- Designer fields ----
  Ref<ui::Text> levelTitle;       ///< "Level 3".
  Ref<ui::Text> levelName;        ///< The level's name.
  Ref<ui::Text> mainWeaponText;   ///< The equipped main weapon.
  Ref<ui::Text> sideWeaponText;   ///< The equipped side weapon.
  Ref<ui::Text> moneyText;        ///< "$ 1250".
  Ref<GameObject> loadingScreen;  ///< Shown while the level loads.
  Ref<ui::Image> loadingbar;      ///< Filled with the load's progress.
  Ref<GameObject> uiToDisable;    ///< Hidden while the level loads.

  void Play();  ///< Loads the current level's scene.
  void Back();  ///< The main menu.

  const SceneLoad* load() const { return async.get(); }

  void Start() override;

 private:
  Routine LoadRoutine();
  std::shared_ptr<SceneLoad> async;
};

}  // namespace sr
