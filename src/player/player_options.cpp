/*
 * Looks up the game manager's settings on each call; Options falls back to one shared default
 * record instead of null.
 */
#include "player/player_options.h"

#include "core/game_manager.h"

namespace sr::player {

GlobalGameSetting* LiveOptions() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->gss.get() : nullptr;
}

const GlobalGameSetting& Options() {
  static const GlobalGameSetting kDefaults{};
  const GlobalGameSetting* live = LiveOptions();
  return live ? *live : kDefaults;
}

}  // namespace sr::player
