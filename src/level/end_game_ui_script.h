#pragma once
// EndGameUIScript: the game-over screen, created three seconds after a death. It pauses the
// game while shown and offers a restart, the main menu, and a revive paid for by a rewarded ad
// (the revive control works only while that ad is loaded).

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sr {

class EndGameUIScript final : public Component {
 public:
  // ---- Designer fields, in declared order ----
  Ref<ui::Text> title;            ///< "Level 3".
  LayerMask mask;                 ///< Layers the revive blast of Respawn hits.
  Ref<ui::Button> respawnButton;  ///< Not interactable while the revive ad is not loaded.

  void Restart();          ///< Pause off; the level scene again.
  void Quit();             ///< Pause off; the main menu.
  // Hides the screen and shows the revive ad; the level manager revives when it pays out. An
  // ad that cannot be shown, or closes without paying, brings the screen back.
  void AdRewardRespawn();
  void Respawn();          ///< Revives at once, the blast on this screen's mask.

  void OnEnable() override;
  void Start() override;

 private:
  Subscription skipped_;
};

}  // namespace sr
