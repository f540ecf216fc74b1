#pragma once
// Weapon: one entry of a weapon catalogue. `accuracy`, `damage` and `recoil` only fill the
// shop's bars; how the weapon really shoots comes from the player framework's weapon set-up.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/template.h"
#include "platform/fps/ammo.h"

namespace sr {

struct Weapon {
  std::string weaponName;  // display name; also the name of the shop's display model
  // Identity in the owned-weapon lists and the save file; unique within its catalogue. The
  // starter weapon (the catalogue's first entry) carries -1.
  std::int32_t id = 0;
  // The player framework's bank type the player is armed with at level start: a bank of it
  // filled to capacity, and spare rounds of its unit type.
  std::shared_ptr<fps::AmmoBankType> unitBank;
  std::shared_ptr<Template> weaponInvView;  // display model in the weapon shop
  float accuracy = 0;  // shop bar filled to accuracy / 10
  float damage = 0;    // shop bar filled to damage / 10
  float recoil = 0;    // grip bar filled to 1 / recoil
  std::int32_t price = 0;  // cost in money
};

}  // namespace sr
