#pragma once
// LevelClearUIScript: the level-clear screen. It is created hidden at the level start; the
// clear sequence shows it after the HUD has faded out. Each time it becomes visible it fills
// its labels with the level's results, writes them into the level's record, marks the level
// Cleared and saves. Its controls lead to the next level, a replay, the main menu, or a
// rewarded ad that pays the level's money a second time.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace sr {

class GameManager;

class LevelClearUIScript final : public Component {
 public:
  // ---- Designer fields, in declared order ----
  Ref<ui::Text> reward;       ///< The level's money: "$ 340".
  Ref<ui::Text> accuracy;     ///< Headshots per kill: "07 %".
  Ref<ui::Text> headshots;    ///< The level's headshots.
  Ref<ui::Text> bulletFired;  ///< The level's time, "01:23.250" (despite the name).
  Ref<ui::Text> totalKilled;  ///< The level's kills.
  Ref<ui::Text> status;       ///< Not written by the game.
  Ref<ui::Text> levelTitle;   ///< "Level 3 Cleared".
  Ref<GameObject> rewardButton;  ///< Hidden when the money-reward ad is not loaded.

  void UpdateUI();
  // Unlocks the level after the current one (also when it was Cleared); with none, logs
  // "Next level is null".
  void UnlockNextLevel();
  void PlayNextLevel(bool weaponSelect);
  void RestartLevel();
  void BackToMainMenu();
  void ShowReward();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RecordResults();
  void OnLevelCleared();

  Subscription levelClearSubscription_;
};

// Sets the status of the game manager's next level to Unlocked (also when it was Cleared); with
// none, logs the error "Next level is null".
void UnlockNextLevel(GameManager* gm);

}  // namespace sr
