/*
 * Ties two toggles to two options in the game manager's settings. Awake copies the setting into
 * the widget through UpdateUI; a change goes back through SetAimAssist or SetAutoFire, which write
 * the setting first and then tell the crosshair to read it again. Each toggle takes its lock from
 * the other's option, and the settings record is the only state the two classes share.
 */
#include "player/option_toggles.h"

#include "core/game_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/game_object.h"
#include "platform/fps/player_event_hub.h"
#include "platform/ui/toggle.h"
#include "player/in_game_menu.h"
#include "player/simple_crosshair.h"

namespace sr::player {
namespace {

// Borrowed from the game manager, so it is fetched anew for each use and not kept; on null the
// callers leave widget and setting as they are.
GlobalGameSetting* Settings() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->gss.get() : nullptr;
}

// The crosshair a change is passed on to: the one named, else the local player's.
SimpleCrosshair* CrosshairOf(const Ref<SimpleCrosshair>& named) {
  if (named) return named.get();
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Local();
  return hub ? hub->gameObject().GetComponent<SimpleCrosshair>() : nullptr;
}

}  // namespace

void AimAssistToggle::UpdateUI() {
  auto* toggle = GetComponent<ui::Toggle>();
  GlobalGameSetting* gss = Settings();
  if (!toggle || !gss) return;
  toggle->interactable = !gss->autofire;
  toggle->SetIsOnWithoutNotify(gss->aimassist);
}

void AimAssistToggle::SetAimAssist(bool value) {
  // The setting is written before the crosshair is told, because UpdateTargetAssist takes no value
  // and reads it back from the options.
  if (GlobalGameSetting* gss = Settings()) gss->aimassist = value;
  if (SimpleCrosshair* crosshair = CrosshairOf(simpleCrosshair)) crosshair->UpdateTargetAssist();
}

void AutofireCheckbox::UpdateUI() {
  auto* toggle = GetComponent<ui::Toggle>();
  GlobalGameSetting* gss = Settings();
  if (!toggle || !gss) return;
  toggle->interactable = !gss->aimassist;
  // Set without notice, or a bound SetAutoFire, which itself ends in UpdateUI, would be called
  // again from here.
  toggle->SetIsOnWithoutNotify(gss->autofire);
  // The pause menu it sits in shows or hides the fire buttons to match.
  if (auto* menu = gameObject().GetComponentInParent<InGameMenu>()) menu->UpdateText();
}

void AutofireCheckbox::SetAutoFire(bool value) {
  if (GlobalGameSetting* gss = Settings()) gss->autofire = value;
  if (SimpleCrosshair* crosshair = CrosshairOf(simpleCrosshair)) crosshair->UpdateAutofire();
  UpdateUI();
}

SR_COMPONENT(AimAssistToggle, Component) {
  type.Field("simpleCrosshair", &AimAssistToggle::simpleCrosshair);
  type.Operation("UpdateUI", &AimAssistToggle::UpdateUI);
  type.Operation("SetAimAssist", &AimAssistToggle::SetAimAssist);
}

SR_COMPONENT(AutofireCheckbox, Component) {
  type.Field("simpleCrosshair", &AutofireCheckbox::simpleCrosshair);
  type.Operation("UpdateUI", &AutofireCheckbox::UpdateUI);
  type.Operation("SetAutoFire", &AutofireCheckbox::SetAutoFire);
}

}  // namespace sr::player
