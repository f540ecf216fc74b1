/*
 * Keeps the player's loaded banks and spare units in two short lists, searched by unit name.
 * Changes pass the Open() check first, while reads skip it. Spares enter through GiveUnits, move
 * into a bank through Refill and leave it one at a time through UseUnit. Pointers from the lookups
 * point into the lists, so adding or removing an entry can invalidate them.
 */
#include "platform/fps/ammo.h"

#include "platform/engine/registry.h"

#include <algorithm>
#include <limits>

namespace sr::fps {

AmmoBank* PlayerInventory::Bank(std::string_view unitType) {
  for (AmmoBank& bank : banks_) {
    if (bank.type.unitType == unitType) return &bank;
  }
  return nullptr;
}

PlayerInventory::Units* PlayerInventory::Spares(std::string_view unitType) {
  for (Units& u : units_) {
    if (u.type == unitType) return &u;
  }
  return nullptr;
}

const AmmoBank* PlayerInventory::FindBank(std::string_view unitType) const {
  return const_cast<PlayerInventory*>(this)->Bank(unitType);
}

bool PlayerInventory::GiveBank(const AmmoBankType& type, bool loaded) {
  if (!Open() || type.unitType.empty()) return false;
  const int full = loaded ? std::max(0, type.capacity) : 0;
  if (AmmoBank* bank = Bank(type.unitType)) {
    bank->type = type;
    // Units already loaded are cut to the new capacity, then raised to full if asked. With 8 held,
    // an unloaded type of capacity 5 leaves 5 and one of capacity 12 leaves 8; loaded, the latter
    // gives 12.
    bank->count = std::max(std::min(bank->count, std::max(0, type.capacity)), full);
    return true;
  }
  banks_.push_back({type, full});
  return true;
}

bool PlayerInventory::RemoveBank(std::string_view unitType) {
  if (!Open()) return false;
  return std::erase_if(banks_, [&](const AmmoBank& b) { return b.type.unitType == unitType; }) > 0;
}

int PlayerInventory::GiveUnits(std::string_view unitType, int amount) {
  Units* spares = Spares(unitType);
  // A refused call still answers the count held, so the result alone does not show whether units
  // were added.
  if (!Open() || amount <= 0 || unitType.empty()) return spares ? spares->count : 0;
  if (!spares) spares = &units_.emplace_back(Units{std::string(unitType), 0});
  // Capping by the room left keeps the sum from overflowing int; units beyond it are dropped.
  const int room = std::numeric_limits<int>::max() - spares->count;
  spares->count += std::min(amount, room);
  return spares->count;
}

int PlayerInventory::TakeUnits(std::string_view unitType, int amount) {
  Units* spares = Spares(unitType);
  if (!Open() || amount <= 0 || !spares) return 0;
  const int taken = std::min(amount, spares->count);
  spares->count -= taken;
  return taken;
}

int PlayerInventory::BankCount(std::string_view unitType) const {
  const AmmoBank* bank = FindBank(unitType);
  return bank ? bank->count : 0;
}

int PlayerInventory::UnitCount(std::string_view unitType) const {
  const Units* spares = const_cast<PlayerInventory*>(this)->Spares(unitType);
  return spares ? spares->count : 0;
}

bool PlayerInventory::UseUnit(std::string_view unitType) {
  if (!Open()) return false;
  AmmoBank* bank = Bank(unitType);
  if (!bank || bank->count <= 0) return false;
  --bank->count;
  // The erase ends the life of what `bank` points to, so nothing may read it after this.
  if (bank->count == 0 && bank->type.removeWhenEmpty) RemoveBank(unitType);
  return true;
}

int PlayerInventory::Refill(std::string_view unitType) {
  AmmoBank* bank = Bank(unitType);
  if (!Open() || !bank || !bank->type.reloadable) return 0;
  // With capacity 12, 5 loaded and 4 spare, this asks for 7, gets 4 and leaves 9 loaded.
  const int moved = TakeUnits(unitType, std::max(0, bank->type.capacity - bank->count));
  bank->count += moved;
  return moved;
}

void PlayerInventory::BindToHub(PlayerEventHub& hub) {
  hub.Dead.AddStartCallback(this, [this] {
    // The flag is read at the moment of death, not at binding, so a change made during play still
    // counts.
    if (disableOnDeath) set_enabled(false);
  });
}

SR_RECORD(AmmoBankType) {
  type.Field("unitType", &AmmoBankType::unitType)
      .Field("capacity", &AmmoBankType::capacity).AtLeast(0)
      .Field("reloadable", &AmmoBankType::reloadable)
      .Field("removeWhenEmpty", &AmmoBankType::removeWhenEmpty);
}

SR_COMPONENT(PlayerInventory, PlayerComponent) { type.Field("disableOnDeath", &PlayerInventory::disableOnDeath); }

}  // namespace sr::fps
