#pragma once
// DeathHandler: reports the player's death and, three seconds of game time later, raises
// onDeath (the level initialiser brings up the game-over screen), asks for an interstitial and
// plays the death cues.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace sr {

namespace fps {
class PlayerEventHub;
}

class DeathHandler final : public Component {
 public:
  // Raised three seconds of game time after the player dies.
  static inline Event<> onDeath;

  // Seconds of game time from the death to the game-over screen.
  static constexpr float kGameOverDelay = 3.0f;

  // The start callback of the player's "dead" activity.
  void Death();
  // The delayed half: onDeath, the interstitial (or the warning "no ad object present") and
  // the menu music with the death sound.
  void HandleDeath();

  void Start() override;
  void OnDestroy() override;

 private:
  Ref<fps::PlayerEventHub> player_;
};

}  // namespace sr
