/*
 * Sets up a running level and carries the player out of it. Start resets the game manager's
 * per-level state, publishes this component as the instance, arms the player and subscribes to the
 * death event; OnDisable drops that subscription. Quit, RestartLevel and PlayeLevelThroughLoader
 * all go through PlayeLevel, which checks the scene, swaps the HUD for the loading screen and
 * leaves the load to LoadRoutine.
 */
#include "level/game_init.h"

#include "core/game_manager.h"
#include "core/interaction_prompt.h"
#include "core/message_line.h"
#include "core/sound_cues.h"
#include "level/death_handler.h"
#include "level/menu_flow.h"
#include "level/menu_music.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/tween/audio_fade.h"

namespace sr {

void PlayeLevelThroughLoader(Engine& engine, const std::string& scene) {
  if (GameInit* loader = GameInit::instance()) {
    loader->PlayeLevel(scene);
  } else {
    // This path has neither the loading screen nor PlayeLevel's check against the build list.
    engine.scenes().LoadScene(scene);
  }
}

void GameInit::Start() {
  GameManager* gm = GameManager::Instance();
  if (gm) gm->killCount = 0;
  instance_ = Ref<GameInit>(this);

  if (MenuMusic* music = MenuMusic::Instance()) {
    if (AudioSource* source = music->Source()) FadeVolume(*source, 0.0f, 5.0f);
  }

  ArmPlayer();
  deathSubscription_ = DeathHandler::onDeath.Subscribe([this] { OnPlayerDeath(); });

  if (gm) {
    gm->enemies.clear();
    gm->messageText = Ref<MessageLine>(engine().FindObjectOfType<MessageLine>());
    gm->inGameMenu = Ref<InteractionPrompt>(engine().FindObjectOfType<InteractionPrompt>());
    gm->runtimeInv.clear();
  }
}

// Does nothing without a game manager or an inventory on the local player. Saved weapons are
// equipped only when both slots are empty, so a single chosen weapon is kept and the empty slot is
// skipped in the loop.
void GameInit::ArmPlayer() {
  GameManager* gm = GameManager::Instance();
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  auto* inventory = player ? player->GetComponent<fps::PlayerInventory>() : nullptr;
  if (!gm || !inventory) return;
  // A level opened on its own, without the menus, has nothing equipped yet: the starters.
  if (!gm->currentEquipedWeapon && !gm->currentSideWeapon) EquipSavedWeapons(*gm);
  for (const auto& weapon : {gm->currentEquipedWeapon, gm->currentSideWeapon}) {
    if (!weapon || !weapon->unitBank) continue;
    inventory->GiveBank(*weapon->unitBank, true);
    // Rounds are given by unit type, so two weapons sharing a type ask for 500 twice.
    inventory->GiveUnits(weapon->unitBank->unitType, kSpareRounds);
  }
}

void GameInit::OnDisable() { deathSubscription_.Reset(); }

void GameInit::OnPlayerDeath() {
  if (SoundCues* sound = SoundCues::Instance()) sound->StopFadeMusic(false);
  if (endgameUITemplate) {
    engine().Instantiate(*endgameUITemplate);
  } else {
    log::Error("GameInit: no game-over screen (endgameUITemplate) is set");
  }
  // Set here as well as by the game-over screen, so the game pauses even when no template is set.
  fps::GlobalPause::SetPaused(true);
}

// ---- Loading -----------------------------------------------------------------------------------

void GameInit::PlayeLevel(const std::string& level) {
  // Checked before anything is hidden, so an unknown name leaves the HUD as it was.
  if (engine().scenes().BuildIndexOf(level) < 0) {
    log::Error("GameInit: scene '{}' is not in the build list; staying in this scene", level);
    return;
  }
  for (const Ref<GameObject>& part : levelUIs) {
    if (part) part->SetActive(false);
  }
  if (loadingUI) loadingUI->SetActive(true);
  StartRoutine("LoadRoutine", LoadRoutine(level));
}

// Takes the name by value: the coroutine outlives the call that starts it, and PlayeLevel's
// argument may be a temporary, as it is from Quit.
Routine GameInit::LoadRoutine(std::string level) {
  prog = 0;
  async = engine().scenes().LoadSceneAsync(level);
  if (!async) co_return;
  const bool holdBack = level == "MainMenu";
  // Held back before the first wait, so the menu cannot become active while the steps below are
  // still running.
  if (holdBack) async->allowSceneActivation = false;
  // Nine steps; the tolerance keeps float sums of 0.1 from needing a tenth.
  while (prog < kLoadHold - 0.001f) {
    // The bar shows the load's own progress plus one step, while prog only counts the waits: a
    // load at 0.5 fills it to 0.6 whatever prog is.
    if (loadingbar) loadingbar->set_fillAmount(async->progress() + kLoadStep);
    prog += kLoadStep;
    co_await Seconds{kLoadStep};
  }
  if (holdBack) async->allowSceneActivation = true;
}

void GameInit::LoadLevel(const std::string& name) { engine().scenes().LoadScene(name); }

void GameInit::Quit() {
  if (SoundCues* sound = SoundCues::Instance()) sound->StartMenuMusic();
  if (GameManager* gm = GameManager::Instance()) gm->Save();
  fps::GlobalPause::SetPaused(false);
  PlayeLevel("MainMenu");
}

void GameInit::RestartLevel() {
  if (SoundCues* sound = SoundCues::Instance()) sound->StopFadeMusic(false);
  PlayeLevel(engine().scenes().activeSceneName());
}

SR_COMPONENT(GameInit, Component) {
  type.Field("levelUIs", &GameInit::levelUIs);
  type.Field("loadingUI", &GameInit::loadingUI);
  type.Field("loadingbarBG", &GameInit::loadingbarBG);
  type.Field("touchText", &GameInit::touchText);
  type.Field("loadingbar", &GameInit::loadingbar);
  type.Field("endgameUITemplate", &GameInit::endgameUITemplate);
  type.Operation("PlayeLevel", &GameInit::PlayeLevel);
  type.Operation("LoadLevel", &GameInit::LoadLevel);
  type.Operation("Quit", &GameInit::Quit);
  type.Operation("RestartLevel", &GameInit::RestartLevel);
}

}  // namespace sr
