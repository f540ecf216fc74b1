/*
 * Tracks the wielded weapon as an index into the list and ties it to the hub: weapon switches,
 * index writes and death end in Wield or Unwield, and each shot's ConsumeRound may start a reload.
 * Ammunition counts stay in the PlayerInventory, where both components read them. Reloader joins
 * the same hub: it blocks attacks while reloading, notes the bank and finish time at the start,
 * and refills at the stop if that time was reached.
 */
#include "platform/fps/weapon_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/template.h"
#include "platform/fps/audio_utility.h"

namespace sr::fps {

const WeaponSetup* WeaponHandler::CurrentWeapon() const {
  // The list is public and can change, so the index is checked on each call; null also covers an
  // empty slot.
  return current_ >= 0 && current_ < static_cast<int>(weapons.size()) ? weapons[current_].get() : nullptr;
}

bool WeaponHandler::Ready() const { return CurrentWeapon() && time().time >= readyAt_; }

// Wielding the current weapon again succeeds without restarting its wield time. Otherwise Unwield
// has to run before current_ changes, since it reads the old index for the sound and for
// previous_.
bool WeaponHandler::Wield(int index) {
  if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[index]) return false;
  if (index == current_) return true;
  Unwield();
  current_ = index;
  const WeaponSetup& setup = *weapons[index];
  readyAt_ = time().time + setup.wieldDuration;
  if (!setup.model.empty()) {
    if (auto model = engine().resources().LoadTemplate(setup.model)) {
      model_ = Ref<GameObject>(engine().Instantiate(*model, &transform()));
    }
  }
  AudioUtility::PlaySound(gameObject(), setup.wieldSound);
  return true;
}

// With nothing in hand this returns before touching previous_, so a second call keeps the weapon
// WieldPrevious goes back to.
void WeaponHandler::Unwield() {
  const WeaponSetup* setup = CurrentWeapon();
  if (!setup) return;
  if (PlayerEventHub* h = hub()) {
    h->Attack.Stop();
    h->Reload.Stop();
  }
  AudioUtility::PlaySound(gameObject(), setup->unwieldSound);
  previous_ = current_;
  current_ = -1;
  if (GameObject* model = model_.get()) engine().Destroy(model);
  model_.reset();
}

bool WeaponHandler::WieldPrevious() { return previous_ >= 0 && Wield(previous_); }

bool WeaponHandler::SwitchToNext() {
  const int count = static_cast<int>(weapons.size());
  if (count == 0) return false;
  const int from = current_ >= 0 ? current_ : previous_;
  // Goes once round the list, skipping empty slots: from index 2 with 3 weapons the first try is
  // (2 + 1) % 3 = 0. The last step lands on the starting slot, so a lone weapon stays wielded.
  // With no current or previous weapon the walk begins at 0.
  for (int step = 1; step <= count; ++step) {
    const int next = ((from < 0 ? -1 : from) + step) % count;
    if (weapons[next]) return Wield(next);
  }
  return false;
}

bool WeaponHandler::ConsumeRound() {
  const WeaponSetup* setup = CurrentWeapon();
  if (!setup) return false;
  if (!setup->ammoBank) return true;
  PlayerInventory* inventory = Inventory();
  if (!inventory || !inventory->UseUnit(setup->ammoBank->unitType)) return false;
  // The round is already spent, so the shot counts whether or not a reload starts.
  if (inventory->BankCount(setup->ammoBank->unitType) == 0) AttemptAutoReload();
  return true;
}

bool WeaponHandler::AttemptAutoReload() { return autoReloadRule ? autoReloadRule(*this) : DefaultAutoReload(); }

bool WeaponHandler::DefaultAutoReload() {
  PlayerEventHub* h = hub();
  return ReloadAutomatically && CurrentWeapon() && h && h->Reload.TryStart();
}

int WeaponHandler::CurrentAmmo() const {
  const WeaponSetup* setup = CurrentWeapon();
  const PlayerInventory* inventory = Inventory();
  return setup && setup->ammoBank && inventory ? inventory->BankCount(setup->ammoBank->unitType) : 0;
}

int WeaponHandler::CurrentSpareAmmo() const {
  const WeaponSetup* setup = CurrentWeapon();
  const PlayerInventory* inventory = Inventory();
  return setup && setup->ammoBank && inventory ? inventory->UnitCount(setup->ammoBank->unitType) : 0;
}

void WeaponHandler::Start() {
  if (current_ < 0 && startWeapon >= 0) Wield(startWeapon);
}

void WeaponHandler::OnDestroy() { model_.reset(); }

void WeaponHandler::BindToHub(PlayerEventHub& hub) {
  hub.CurrentWeaponAmmo.Provide(this, [this] { return CurrentAmmo(); });
  hub.CurrentWeaponSpareAmmo.Provide(this, [this] { return CurrentSpareAmmo(); });
  hub.CurrentWeaponIndex.Provide(this, [this] { return current_; }, [this](const int& index) { Wield(index); });

  hub.Attack.AddStartCondition(this, [this, &hub] { return Ready() && !hub.SwitchWeapon.Active(); });
  hub.SwitchWeapon.AddStartCondition(this, [this, &hub] { return !weapons.empty() && !hub.Dead.Active(); });
  hub.SwitchWeapon.AddStartCallback(this, [this, &hub] {
    // The pointer form of any_cast gives null for an empty argument or one of another type, and
    // both mean the next weapon.
    const int* index = std::any_cast<int>(&hub.SwitchWeapon.Argument());
    const bool switched = index ? Wield(*index) : SwitchToNext();
    const WeaponSetup* setup = CurrentWeapon();
    if (switched && setup && setup->wieldDuration > 0) {
      hub.SwitchWeapon.StopAfter(setup->wieldDuration);
    } else {
      hub.SwitchWeapon.Stop();
    }
  });
  hub.Dead.AddStartCallback(this, [this] { Unwield(); });
}

// ---- Reloader ---------------------------------------------------------------------------------

bool Reloader::CanReload() const {
  const PlayerEventHub* h = hub();
  const auto* handler = GetComponent<WeaponHandler>();
  const auto* inventory = GetComponent<PlayerInventory>();
  const WeaponSetup* setup = handler ? handler->CurrentWeapon() : nullptr;
  if (!h || h->Dead.Active() || !setup || !setup->ammoBank || !inventory || !inventory->isActiveAndEnabled()) {
    return false;
  }
  const AmmoBankType& bank = *setup->ammoBank;
  // Count and capacity come from the inventory's own bank; the set-up supplies the unit type. With
  // capacity 12, 5 loaded and 3 spare may reload; 12 loaded or 0 spare may not.
  const AmmoBank* held = inventory->FindBank(bank.unitType);
  return held && held->type.reloadable && held->count < held->type.capacity && inventory->UnitCount(bank.unitType) > 0;
}

void Reloader::BindToHub(PlayerEventHub& hub) {
  hub.Reload.AddStartCondition(this, [this] { return CanReload(); });
  hub.Attack.AddStartCondition(this, [&hub] { return !hub.Reload.Active(); });
  hub.Reload.AddStartCallback(this, [this, &hub] {
    // CanReload has established the handler, weapon and bank, so they are used unchecked. Bank and
    // finish time must be stored before any Stop, because the stop callback reads them.
    const WeaponSetup* setup = GetComponent<WeaponHandler>()->CurrentWeapon();
    reloading_ = setup->ammoBank;
    finishAt_ = time().time + setup->reloadDuration;
    // The start condition above blocks new attacks only; one already running has to be ended here.
    hub.Attack.Stop();
    AudioUtility::PlaySound(gameObject(), setup->reloadSound);
    if (setup->reloadDuration > 0) {
      hub.Reload.StopAfter(setup->reloadDuration);
    } else {
      hub.Reload.Stop();
    }
  });
  hub.Reload.AddStopCallback(this, [this] {
    auto bank = std::exchange(reloading_, nullptr);
    auto* inventory = GetComponent<PlayerInventory>();
    // Begun at 10 s with a duration of 1.4, a stop at 10.9 is short of 11.4 and refills nothing. A
    // zero duration makes finishAt_ the current time, so the immediate stop refills.
    if (bank && inventory && time().time >= finishAt_) inventory->Refill(bank->unitType);
  });
}

SR_COMPONENT(WeaponHandler, PlayerComponent) {
  type.Field("weapons", &WeaponHandler::weapons)
      .Field("startWeapon", &WeaponHandler::startWeapon).AtLeast(-1)  // an index into weapons; -1: none
      .Rule([](const WeaponHandler& h, const DataNode& node, LoadContext& context) {
        // The cast keeps the comparison signed, so -1 passes. With an empty list even the default
        // 0 is an error.
        if (h.startWeapon < static_cast<int>(h.weapons.size())) return;
        LoadContext::FieldScope field(context, "startWeapon");
        context.Error(node["startWeapon"] ? node["startWeapon"] : node,
                      fmt::format("{} is past the last of the {} weapons (-1 for none)", h.startWeapon, h.weapons.size()));
      })
      .Field("ReloadAutomatically", &WeaponHandler::ReloadAutomatically)
      .Operation("SwitchToNext", &WeaponHandler::SwitchToNext)
      .Operation("WieldPrevious", &WeaponHandler::WieldPrevious)
      .Operation("Unwield", &WeaponHandler::Unwield);
}

SR_COMPONENT(Reloader, PlayerComponent) {}

}  // namespace sr::fps
