/*
 * Stocks the PlayerInventory once, at start, from the weapons of the WeaponHandler on the same
 * object.
 */
#include "demo/range_loadout.h"

#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"
#include "platform/fps/weapon_handler.h"

namespace sr::demo {

void RangeLoadout::Start() {
  auto* inventory = GetComponent<fps::PlayerInventory>();
  const auto* handler = GetComponent<fps::WeaponHandler>();
  if (!inventory || !handler) return;
  for (const auto& setup : handler->weapons) {
    if (!setup || !setup->ammoBank) continue;
    inventory->GiveBank(*setup->ammoBank);
    // Runs per weapon, not per unit type: two weapons sharing a type at 60 spare rounds give 120
    // of it.
    inventory->GiveUnits(setup->ammoBank->unitType, spareRounds);
  }
}

SR_COMPONENT(RangeLoadout, fps::PlayerComponent) { type.Field("spareRounds", &RangeLoadout::spareRounds).AtLeast(0); }

}  // namespace sr::demo
