#include "player/player_options.h"

#include "core/game_manager.h"

namespace sr::player {

const GlobalGameSetting& Options() {
  static const GlobalGameSetting kDefaults{};
  if (GameManager* gm = GameManager::Instance(); gm && gm->gss) return *gm->gss;
  return kDefaults;
}

}  // namespace sr::player
