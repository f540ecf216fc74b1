/*
 * Fills the engine's hooks with functions that capture nothing and look the manager up on each
 * call, so a hook cannot hold a pointer to a manager that is gone.
 */
#include "core/framework_connection.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/interactable.h"

namespace sr {

void ConnectPlayerFramework(Engine& engine) {
  fps::FrameworkHooks& hooks = fps::FrameworkHooks::Of(engine);
  hooks.showPrompt = [](fps::Interactable& offered) {
    if (GameManager* manager = GameManager::Instance()) {
      manager->TurnOnInteract(offered.InteractText, offered.m_InteractCrosshair);
    }
  };
  hooks.hidePrompt = [] {
    if (GameManager* manager = GameManager::Instance()) manager->TurnOffInteract();
  };
  hooks.hudText = [](const std::string& text) {
    constexpr float kMessageSeconds = 2;
    if (GameManager* manager = GameManager::Instance()) manager->ShowMessage(text, kMessageSeconds);
  };
  hooks.enemiesInPlay = [] {
    GameManager* manager = GameManager::Instance();
    if (!manager) return false;
    // Pruned first, since refs to enemies already destroyed would otherwise keep the list from
    // being empty.
    manager->UpdateEnemiesList();
    return !manager->enemies.empty();
  };
  hooks.beforeDamage = [](fps::DamageHandler&, const fps::DamageInfo&) {
    const GameManager* manager = GameManager::Instance();
    // True lets the damage through, which is also the answer without a manager; cheat mode alone
    // turns it to false.
    return !(manager && manager->cheatModeActivated);
  };
}

}  // namespace sr
