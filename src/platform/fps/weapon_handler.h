#pragma once
// The weapons a player carries, from their set-ups in data/weapons, and which one is wielded.
// It answers the hub's weapon values (rounds in the current weapon, spare rounds for it, its
// index), wields on the weapon-switch activity (argument: an int index; none means the next
// weapon), keeps the attack from starting while nothing is ready, and unwields at death.
//
// When a shot empties the current bank it asks the automatic-reload question. The default
// answer reloads when `ReloadAutomatically` is on and a weapon is wielded; the game replaces
// it through `autoReloadRule` with its own.

#include "platform/engine/object.h"
#include "platform/fps/ammo.h"
#include "platform/fps/weapon_setup.h"

#include <functional>
#include <memory>
#include <vector>

namespace sr::fps {

class WeaponHandler : public PlayerComponent {
 public:
  // Designer fields.
  std::vector<std::shared_ptr<WeaponSetup>> weapons;
  int startWeapon = 0;  ///< Index wielded when the player starts; -1 for none.
  bool ReloadAutomatically = true;

  // The automatic-reload question; answers whether a reload started.
  std::function<bool(WeaponHandler&)> autoReloadRule;

  const WeaponSetup* CurrentWeapon() const;
  int CurrentIndex() const { return current_; }
  int PreviousIndex() const { return previous_; }
  // The wielded weapon has finished coming up (its wield duration has passed).
  bool Ready() const;

  // Puts the current weapon away (it becomes the previous one) and wields `index`. False for an
  // index outside the list.
  bool Wield(int index);
  void Unwield();
  bool WieldPrevious();
  bool SwitchToNext();

  // Uses a round of the current weapon's bank: false when there is none to use. A weapon
  // without a bank always may. Emptying the bank asks the automatic-reload question.
  bool ConsumeRound();
  bool AttemptAutoReload();
  bool DefaultAutoReload();

  int CurrentAmmo() const;
  int CurrentSpareAmmo() const;

  void Start() override;
  void OnDestroy() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  PlayerInventory* Inventory() const { return GetComponent<PlayerInventory>(); }

  int current_ = -1;
  int previous_ = -1;
  float readyAt_ = 0;  ///< Game time.
  Ref<GameObject> model_;
};

// Reloads the current weapon as the hub's reload activity: the start is refused when there is
// nothing to reload (no reloadable bank, a full bank, no spares, or a dead player); the
// activity lasts the weapon's reload duration and, when it runs its course, refills the bank
// from the spare units. A reload cut short (by death) refills nothing.
class Reloader : public PlayerComponent {
 public:
  bool CanReload() const;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  float finishAt_ = 0;  ///< Game time the running reload completes.
  std::shared_ptr<const AmmoBankType> reloading_;
};

}  // namespace sr::fps
