#pragma once
// Ammunition: kinds of unit (named: "PistolRound", "RifleRound"), the bank type a weapon loads
// them into (a magazine of 12), and the player's inventory of banks and spare units. The
// inventory holds one bank per kind of unit; a weapon uses the bank of its bank type's unit.

#include "platform/fps/player_event_hub.h"

#include <string>
#include <string_view>
#include <vector>

namespace sr::fps {

struct AmmoBankType {
  std::string unitType;          ///< The kind of unit it is loaded with.
  int capacity = 10;             ///< Units a full bank holds. [Limit: >= 0]
  bool reloadable = true;        ///< Refilled from spare units by a reload.
  bool removeWhenEmpty = false;  ///< The bank itself goes when its last unit is used (thrown weapons).
};

struct AmmoBank {
  AmmoBankType type;
  int count = 0;  ///< Units loaded. [0, capacity]
};

// The player's banks and spare units. While switched off it refuses every change (the player's
// death switches it off until a revive switches it on again); reads still answer.
class PlayerInventory : public PlayerComponent {
 public:
  bool disableOnDeath = true;  ///< Designer field.

  // Gives a bank of `type` loaded to its capacity (or empty); a bank of that unit already held
  // takes the new type and is filled. False when the inventory is off or the unit is unnamed.
  bool GiveBank(const AmmoBankType& type, bool loaded = true);
  bool RemoveBank(std::string_view unitType);
  // Adds spare units (a negative amount adds nothing); answers the new count.
  int GiveUnits(std::string_view unitType, int amount);
  // Takes at most `amount` spare units; answers how many were taken.
  int TakeUnits(std::string_view unitType, int amount);

  const AmmoBank* FindBank(std::string_view unitType) const;
  int BankCount(std::string_view unitType) const;  ///< Units loaded; 0 without the bank.
  int UnitCount(std::string_view unitType) const;  ///< Spare units.

  // Uses one loaded unit; false when the bank is missing or empty or the inventory is off.
  bool UseUnit(std::string_view unitType);
  // Moves spare units into the bank until it is full or the spares run out; answers how many
  // moved. A bank that is not reloadable takes none.
  int Refill(std::string_view unitType);

  const std::vector<AmmoBank>& banks() const { return banks_; }

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  struct Units {
    std::string type;
    int count = 0;
  };
  AmmoBank* Bank(std::string_view unitType);
  Units* Spares(std::string_view unitType);
  bool Open() const { return isActiveAndEnabled(); }

  std::vector<AmmoBank> banks_;
  std::vector<Units> units_;
};

}  // namespace sr::fps
