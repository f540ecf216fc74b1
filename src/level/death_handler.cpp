/*
 * Turns the start of the local player's dead activity into a two-step reaction. Start hooks Death
 * onto that activity; Death logs its events at once and schedules HandleDeath by name, which
 * raises onDeath before it asks for the ad and starts the sounds. OnDestroy takes the hook off
 * through the reference kept in Start.
 */
#include "level/death_handler.h"

#include "core/game_manager.h"
#include "core/sound_cues.h"
#include "level/ad_requests.h"
#include "level/analytics_events.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_event_hub.h"

namespace sr {

void DeathHandler::Start() {
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  if (!player) {
    log::Warning("DeathHandler: the scene has no local player");
    return;
  }
  player_ = Ref<fps::PlayerEventHub>(player);
  // Replaces what this handler registered before; the framework's own death steps (the
  // inventory switching off, the weapon put away) stay.
  player->Dead.RemoveOwner(this);
  // The callback captures this, so it must be gone before the component is; the owner passed here
  // is the key OnDestroy removes it by.
  player->Dead.AddStartCallback(this, [this] { Death(); });
}

void DeathHandler::OnDestroy() {
  if (fps::PlayerEventHub* player = player_.get()) player->Dead.RemoveOwner(this);
}

void DeathHandler::Death() {
  if (const GameManager* gm = GameManager::Instance(); gm && gm->currentLevel) {
    analytics::LogEvent(gm->currentLevel->levelname + "_Deaths");
  }
  analytics::LogEvent("Deaths");
  Invoke("HandleDeath", kGameOverDelay);
}

void DeathHandler::HandleDeath() {
  onDeath.Raise();
  if (AdRequests* ads = AdRequests::Instance()) {
    ads->ShowInterstitial();
  } else {
    log::Warning("no ad object present");
  }
  if (SoundCues* sound = SoundCues::Instance()) {
    sound->StartMenuMusic();
    sound->PlayDeathSound();
  }
}

SR_COMPONENT(DeathHandler, Component) {
  type.Operation("Death", &DeathHandler::Death);
  type.Operation("HandleDeath", &DeathHandler::HandleDeath);
}

}  // namespace sr
