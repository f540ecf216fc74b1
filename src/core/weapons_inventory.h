#pragma once
// WeaponsInventory: a weapon catalogue. There are two, the main and the side weapons; the first
// entry of each is the starter weapon, equipped on a first run.

#include <memory>
#include <vector>

#include "core/weapon.h"

namespace sr {

struct WeaponsInventory {
  std::vector<std::shared_ptr<Weapon>> weaponsData;
};

}  // namespace sr
