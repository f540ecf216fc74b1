/*
 * Ends a level on a call bound by name. ClearLevel only schedules Clear; Clear shows the end
 * screen, then hides the HUD, stops the player and fades the menu music up, skipping whichever of
 * these objects is absent.
 */
#include "level/level_clear_script.h"
#include "core/game_layers.h"

#include "level/menu_music.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_camera.h"
#include "platform/tween/audio_fade.h"

namespace sr {

void LevelClearScript::ClearLevel() { Invoke("Clear", 1.0f); }

void LevelClearScript::Clear() {
  if (levelClearUI) levelClearUI->SetActive(true);
  if (GameObject* hud = engine().FindWithTag(game::tag::kMainUI)) hud->SetActive(false);
  if (fps::PlayerEventHub* hub = player.get()) {
    hub->InputAllowed.Set(false);
    // The camera is looked up among the hub's children, so without a hub neither input nor camera
    // is touched.
    if (auto* camera = hub->gameObject().GetComponentInChildren<fps::PlayerCamera>()) camera->SetState("Freeze");
  }
  if (MenuMusic* music = MenuMusic::Instance()) {
    if (AudioSource* source = music->Source()) FadeVolume(*source, 1.0f, 3.0f);
  }
}

SR_COMPONENT(LevelClearScript, Component) {
  type.Field("player", &LevelClearScript::player);
  type.Field("levelClearUI", &LevelClearScript::levelClearUI);
  type.Operation("ClearLevel", &LevelClearScript::ClearLevel);
  type.Operation("Clear", &LevelClearScript::Clear);
}

}  // namespace sr
