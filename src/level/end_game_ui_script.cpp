/*
 * Runs the choices offered after a death while the game is paused. Enabling the screen sets the
 * pause; Restart and Quit clear it before they load a scene, through the game manager or directly
 * when there is none. AdRewardRespawn hides the screen and brings it back only if the ad cannot be
 * shown or is skipped.
 */
#include "level/end_game_ui_script.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "level/ad_requests.h"
#include "level/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"

namespace sr {

void EndGameUIScript::OnEnable() { fps::GlobalPause::SetPaused(true); }

void EndGameUIScript::Start() {
  if (const GameManager* gm = GameManager::Instance(); title && gm && gm->currentLevel) {
    // The index counts from zero: index 2 reads "Level 3".
    title->text = fmt::format("Level {}", gm->currentLevel->index + 1);
  }
  const AdRequests* ads = AdRequests::Instance();
  // Checked once, here: an ad that finishes loading later does not switch the button back on.
  if (respawnButton && !(ads && ads->IsReviveAdLoaded())) respawnButton->interactable = false;
}

void EndGameUIScript::Restart() {
  fps::GlobalPause::SetPaused(false);
  if (GameManager* gm = GameManager::Instance()) {
    gm->RestartScene();
  } else {
    engine().scenes().LoadScene(engine().scenes().activeSceneBuildIndex());
  }
}

void EndGameUIScript::Quit() {
  fps::GlobalPause::SetPaused(false);
  if (GameManager* gm = GameManager::Instance()) {
    gm->BackToMainMenu();
  } else {
    engine().scenes().LoadScene("MainMenu");
  }
}

void EndGameUIScript::AdRewardRespawn() {
  gameObject().SetActive(false);
  AdRequests* ads = AdRequests::Instance();
  // Listening before the ad shows: an ad may close at once.
  Ref<GameObject> screen(&gameObject());
  skipped_ = AdRequests::RewardSkipped.Subscribe([this, screen] {
    skipped_.Reset();
    const fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
    // A player who is no longer dead has been revived meanwhile, so the screen stays hidden.
    if (screen && (!player || player->Dead.Active())) screen->SetActive(true);
  });
  if (!ads || !ads->ShowRevive()) {
    skipped_.Reset();
    gameObject().SetActive(true);  // no ad to watch: the player keeps the choice
  }
}

void EndGameUIScript::Respawn() {
  // Dropped before the revive, so a late RewardSkipped cannot bring the screen back over a living
  // player.
  skipped_.Reset();
  if (LevelManager* level = LevelManager::Instance()) level->Respawn(mask);
  gameObject().SetActive(false);
}

SR_COMPONENT(EndGameUIScript, Component) {
  type.Field("title", &EndGameUIScript::title);
  type.Field("mask", &EndGameUIScript::mask);
  type.Field("respawnButton", &EndGameUIScript::respawnButton);
  type.Operation("Restart", &EndGameUIScript::Restart);
  type.Operation("Quit", &EndGameUIScript::Quit);
  type.Operation("AdRewardRespawn", &EndGameUIScript::AdRewardRespawn);
  type.Operation("Respawn", &EndGameUIScript::Respawn);
}

}  // namespace sr
