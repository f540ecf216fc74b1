/*
 * Tops up health through the hub: 95 of 100 plus 10 ends at 100, while negative or full health
 * answers false and changes nothing.
 */
#include "platform/fps/health_powerup.h"

#include "platform/engine/registry.h"

#include <algorithm>

namespace sr::fps {

bool HealthPowerup::TryGive(PlayerEventHub& player) {
  const float health = player.Health.Get();
  const float max = player.MaxHealth.Get();
  if (health < 0 || health >= max) return false;
  player.Health.Set(std::min(max, health + Health));
  return true;
}

SR_COMPONENT(HealthPowerup, PowerupBase) { type.Field("Health", &HealthPowerup::Health).AtLeast(0); }

}  // namespace sr::fps
