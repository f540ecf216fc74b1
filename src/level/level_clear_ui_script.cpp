/*
 * Shows the results of a finished level, stores them and leads on to the next scene. Enabling the
 * screen subscribes to the clear event, fills the labels and then records and saves, so showing
 * the screen is what marks the level cleared. The onward controls prefer the level manager or the
 * running scene loader and fall back to simpler loading without them.
 */
#include "level/level_clear_ui_script.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "level/ad_requests.h"
#include "level/game_init.h"
#include "level/level_formats.h"
#include "level/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace sr {

// A missing game manager and a missing next level end the same way: an error is logged and nothing
// changes. The new status is not saved here.
void UnlockNextLevel(GameManager* gm) {
  std::shared_ptr<Level> next = gm ? gm->GetNextLevel() : nullptr;
  if (!next) {
    log::Error("Next level is null");
    return;
  }
  next->status = Status::Unlocked;
}

void LevelClearUIScript::OnEnable() {
  levelClearSubscription_ = GameManager::OnLevelClear.Subscribe([this] { OnLevelCleared(); });
  UpdateUI();
  RecordResults();
}

void LevelClearUIScript::OnDisable() { levelClearSubscription_.Reset(); }

void LevelClearUIScript::UpdateUI() {
  const GameManager* gm = GameManager::Instance();
  const LevelManager* level = LevelManager::Instance();
  if (levelTitle && gm && gm->currentLevel) levelTitle->text = fmt::format("Level {} Cleared", gm->currentLevel->index + 1);
  // The title needs only the game manager and is already set; the labels below read the level
  // manager.
  if (!level) return;
  if (reward) reward->text = fmt::format("$ {}", level->score);
  if (accuracy && gm) accuracy->text = FormatAccuracy(gm->Accuracy());
  if (headshots) headshots->text = std::to_string(level->headshots);
  // This label shows the clear time, not a count of shots.
  if (bulletFired) bulletFired->text = FormatClearTime(level->time);
  if (totalKilled) totalKilled->text = std::to_string(level->enemyKilled);
}

// Only headshots keep their best: a stored 5 against a new 3 stays 5, while score, time and kills
// are those of the latest run. Without a game manager, a current level or a level manager nothing
// is stored or saved.
void LevelClearUIScript::RecordResults() {
  GameManager* gm = GameManager::Instance();
  const LevelManager* level = LevelManager::Instance();
  if (!gm || !gm->currentLevel || !level) return;
  auto record = std::make_shared<LevelReward>();
  const std::int32_t best = gm->currentLevel->levelReward ? gm->currentLevel->levelReward->headshots : 0;
  record->headshots = std::max(best, level->headshots);
  record->score = level->score;
  record->time = level->time;
  record->killCount = level->enemyKilled;
  gm->currentLevel->levelReward = record;
  gm->currentLevel->status = Status::Cleared;
  // Saved last, so that both the new record and the cleared status are in place by then.
  gm->Save();
}

void LevelClearUIScript::OnLevelCleared() {
  const AdRequests* ads = AdRequests::Instance();
  // The button is only ever hidden here; an ad that loads afterwards does not bring it back.
  if (rewardButton && !(ads && ads->IsRewardAdLoaded())) rewardButton->SetActive(false);
}

void LevelClearUIScript::UnlockNextLevel() { sr::UnlockNextLevel(GameManager::Instance()); }

// The level manager decides when there is one. Otherwise weaponSelect is not consulted: a next
// level becomes current and "WeaponSelect" loads, and with none the current level stays and
// "EndScene" loads.
void LevelClearUIScript::PlayNextLevel(bool weaponSelect) {
  if (LevelManager* level = LevelManager::Instance()) {
    level->PlayNextLevel(weaponSelect);
    return;
  }
  GameManager* gm = GameManager::Instance();
  std::shared_ptr<Level> next = gm ? gm->GetNextLevel() : nullptr;
  // A next level can only come from a game manager, so gm needs no second check.
  if (next) gm->currentLevel = next;
  PlayeLevelThroughLoader(engine(), next ? "WeaponSelect" : "EndScene");
}

void LevelClearUIScript::RestartLevel() {
  if (GameInit* loader = GameInit::instance()) {
    loader->RestartLevel();
  } else {
    engine().scenes().LoadScene(engine().scenes().activeSceneName());
  }
}

void LevelClearUIScript::BackToMainMenu() { PlayeLevelThroughLoader(engine(), "MainMenu"); }

void LevelClearUIScript::ShowReward() {
  // The result is not used: when no ad is shown the screen stays as it is, and a payout arrives
  // later through the level manager's reward flag.
  if (AdRequests* ads = AdRequests::Instance()) ads->ShowReward();
}

SR_COMPONENT(LevelClearUIScript, Component) {
  type.Field("reward", &LevelClearUIScript::reward);
  type.Field("accuracy", &LevelClearUIScript::accuracy);
  type.Field("headshots", &LevelClearUIScript::headshots);
  type.Field("bulletFired", &LevelClearUIScript::bulletFired);
  type.Field("totalKilled", &LevelClearUIScript::totalKilled);
  type.Field("status", &LevelClearUIScript::status);
  type.Field("levelTitle", &LevelClearUIScript::levelTitle);
  type.Field("rewardButton", &LevelClearUIScript::rewardButton);
  type.Operation("UpdateUI", &LevelClearUIScript::UpdateUI);
  type.Operation("UnlockNextLevel", &LevelClearUIScript::UnlockNextLevel);
  type.Operation("PlayNextLevel", &LevelClearUIScript::PlayNextLevel);
  type.Operation("RestartLevel", &LevelClearUIScript::RestartLevel);
  type.Operation("BackToMainMenu", &LevelClearUIScript::BackToMainMenu);
  type.Operation("ShowReward", &LevelClearUIScript::ShowReward);
}

}  // namespace sr
