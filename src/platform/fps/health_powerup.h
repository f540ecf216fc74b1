#pragma once
// A pick-up that gives health, up to the player's maximum; a player at full health leaves it.

#include "platform/fps/powerup_base.h"

namespace sr::fps {

class HealthPowerup : public PowerupBase {
 public:
  float Health = 1;  ///< Health points given, up to the maximum.

  bool TryGive(PlayerEventHub& player) override;
};

}  // namespace sr::fps
