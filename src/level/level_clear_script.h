#pragma once
// LevelClearScript: a scripted ending for levels that end on a designer event rather than the
// clear sequence. ClearLevel shows the given screen one second of game time later, hides the
// HUD, stops the player's input, freezes the camera and brings the menu music up. It unlocks
// nothing; a level-clear screen shown this way still records the results and saves.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/fps/player_event_hub.h"

namespace sr {

class LevelClearScript final : public Component {
 public:
  // ---- Designer fields, in declared order ----
  Ref<fps::PlayerEventHub> player;  ///< The player's event hub.
  Ref<GameObject> levelClearUI;     ///< The screen to show.

  void ClearLevel();  ///< Clear() one second of game time from now.
  void Clear();
};

}  // namespace sr
