#pragma once
// The player's options as the crosshairs read them: the game manager's settings, or the
// settings of a new record when there is no game manager (a test rig, a bare scene).

#include "core/global_game_setting.h"

namespace sr::player {

const GlobalGameSetting& Options();
// The game manager's settings themselves, to change; null without a game manager.
GlobalGameSetting* LiveOptions();

}  // namespace sr::player
