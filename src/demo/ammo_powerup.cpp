/*
 * Hands the player spare units through the PlayerInventory found from the player's object.
 */
#include "demo/ammo_powerup.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"

namespace sr::demo {

bool AmmoPowerup::TryGive(fps::PlayerEventHub& player) {
  auto* inventory = player.gameObject().GetComponentInChildren<fps::PlayerInventory>();
  // False means nothing was given: no enabled inventory, an empty UnitType, or an Amount of 0 or
  // less.
  if (!inventory || !inventory->isActiveAndEnabled() || UnitType.empty() || Amount <= 0) return false;
  inventory->GiveUnits(UnitType, Amount);
  return true;
}

SR_COMPONENT(AmmoPowerup, fps::PowerupBase) {
  type.Field("UnitType", &AmmoPowerup::UnitType).Field("Amount", &AmmoPowerup::Amount).AtLeast(0);
}

}  // namespace sr::demo
