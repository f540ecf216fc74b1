/*
 * Takes the player from the saved game to a running level. MainMenuStart loads the save, and both
 * screens run EquipSavedWeapons so that the equipped weapon pointers follow the saved ids.
 * MissionBriefing then shows the level and weapons held by the game manager, the state both
 * screens share, and Play starts a load that LoadRoutine follows frame by frame. A level must be
 * chosen on that manager before Play can work.
 */
#include "level/menu_flow.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace sr {

void EquipSavedWeapons(GameManager& gm) {
  auto pick = [&gm](std::int32_t id, const std::shared_ptr<WeaponsInventory>& catalogue) -> std::shared_ptr<Weapon> {
    // An id that finds no weapon falls back to the catalogue's first entry. A null or empty
    // catalogue gives null, which is why the briefing tests each weapon before showing its name.
    if (std::shared_ptr<Weapon> saved = gm.GetWeapon(id, catalogue)) return saved;
    return catalogue && !catalogue->weaponsData.empty() ? catalogue->weaponsData.front() : nullptr;
  };
  gm.currentEquipedWeapon = pick(gm.curWeaponId, gm.mainWeapons);
  gm.currentSideWeapon = pick(gm.curSideWeaponId, gm.sideWeapons);
  // The starter is added only while the owned list is empty, so later visits add no duplicate.
  if (gm.mainWeapons && !gm.mainWeapons->weaponsData.empty() && gm.mainWeaponIds.empty()) {
    gm.AddMainWeapon(gm.mainWeapons->weaponsData.front()->id);
  }
  if (gm.sideWeapons && !gm.sideWeapons->weaponsData.empty() && gm.sideWeaponIds.empty()) {
    gm.AddSideWeapon(gm.sideWeapons->weaponsData.front()->id);
  }
}

// ---- Main menu ---------------------------------------------------------------------------------

void MainMenuStart::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm) {
    log::Error("MainMenuStart: the main menu has no game manager");
    return;
  }
  // Load has to come before EquipSavedWeapons, which reads the saved ids and the owned lists.
  if (gm == gameManager.get()) gm->Load();
  EquipSavedWeapons(*gm);
}

void MainMenuStart::Update() {
  const GameManager* gm = GameManager::Instance();
  if (moneyText && gm) moneyText->text = fmt::format("$ {}", gm->score);
}

// ---- Weapon select -----------------------------------------------------------------------------

void MissionBriefing::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  EquipSavedWeapons(*gm);
  if (gm->currentLevel) {
    // The index counts from zero: index 2 is shown as "Level 3".
    if (levelTitle) levelTitle->text = fmt::format("Level {}", gm->currentLevel->index + 1);
    if (levelName) levelName->text = gm->currentLevel->levelname;
  }
  if (mainWeaponText && gm->currentEquipedWeapon) mainWeaponText->text = gm->currentEquipedWeapon->weaponName;
  if (sideWeaponText && gm->currentSideWeapon) sideWeaponText->text = gm->currentSideWeapon->weaponName;
  if (moneyText) moneyText->text = fmt::format("$ {}", gm->score);
}

void MissionBriefing::Play() {
  // A started load stays in async, so a second press cannot start another; a failed start leaves
  // it null and the player can press again.
  if (async) return;  // already loading
  const GameManager* gm = GameManager::Instance();
  if (!gm || !gm->currentLevel) {
    log::Error("MissionBriefing: no level chosen to play");
    return;
  }
  async = engine().scenes().LoadSceneAsync(gm->currentLevel->sceneIdx);
  // The panels change only once a load exists, so a failed start leaves the controls on screen.
  if (!async) return;  // not in the build list: the scene manager has said why
  if (uiToDisable) uiToDisable->SetActive(false);
  if (loadingScreen) loadingScreen->SetActive(true);
  StartRoutine("LoadRoutine", LoadRoutine());
}

Routine MissionBriefing::LoadRoutine() {
  while (async && !async->isDone()) {
    // The bar runs a tenth ahead of the load: progress 0.5 sets the fill to 0.6.
    if (loadingbar) loadingbar->set_fillAmount(async->progress() + 0.1f);
    co_await NextFrame{};
  }
}

void MissionBriefing::Back() { engine().scenes().LoadScene("MainMenu"); }

SR_COMPONENT(MainMenuStart, Component) {
  type.Field("gameManager", &MainMenuStart::gameManager);
  type.Field("moneyText", &MainMenuStart::moneyText);
}

SR_COMPONENT(MissionBriefing, Component) {
  type.Field("levelTitle", &MissionBriefing::levelTitle);
  type.Field("levelName", &MissionBriefing::levelName);
  type.Field("mainWeaponText", &MissionBriefing::mainWeaponText);
  type.Field("sideWeaponText", &MissionBriefing::sideWeaponText);
  type.Field("moneyText", &MissionBriefing::moneyText);
  type.Field("loadingScreen", &MissionBriefing::loadingScreen);
  type.Field("loadingbar", &MissionBriefing::loadingbar);
  type.Field("uiToDisable", &MissionBriefing::uiToDisable);
  type.Operation("Play", &MissionBriefing::Play);
  type.Operation("Back", &MissionBriefing::Back);
}

}  // namespace sr
