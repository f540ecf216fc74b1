/*
 * Implements the range's targets, ammo pick-up, starting loadout and switch. A target goes from
 * Damage to a fall animated in Update and back through StandUp, which either its own timer or
 * RangeSwitch calls. The two ammo parts both fill a PlayerInventory.
 */
#include "platform/fps/range_target.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"
#include "platform/fps/weapon_handler.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {

void RangeTarget::Awake() {
  health_ = MaxHealth;
  // The placed rotation is the base for every fall and what StandUp restores.
  upright_ = transform().localRotation();
}

void RangeTarget::Damage(float amount) {
  // A fallen target ignores damage, so one fall cannot start a second timer or inflate the hit
  // count.
  if (down_ || !std::isfinite(amount) || amount <= 0) return;
  ++hits_;
  damageTaken_ += amount;
  health_ = std::max(0.0f, health_ - amount);
  if (health_ > 0) return;
  down_ = true;
  fallStartedAt_ = time().time;
  // The timer starts with the fall, so the defaults give 0.35 + 3 = 3.35 seconds until it stands.
  if (resetDelay > 0) Invoke("StandUp", fallDuration + resetDelay);
}

void RangeTarget::StandUp() {
  // When the switch raises the target early, the old timer would otherwise cut its next fall
  // short. The hit and damage totals are kept.
  CancelInvoke("StandUp");
  down_ = false;
  health_ = MaxHealth;
  angle_ = 0;
  transform().set_localRotation(upright_);
}

void RangeTarget::Update() {
  if (!down_ || angle_ >= 90.0f) return;
  const float t = fallDuration > 0 ? (time().time - fallStartedAt_) / fallDuration : 1.0f;
  // Halfway through the fall t is 0.5, which gives 22.5 degrees. A fallDuration of 0 lays the
  // target flat on its first update.
  angle_ = 90.0f * math::Clamp01(t * t);  // speeds up as it goes over
  // Built from upright_ each time instead of turning the current rotation further, so no error
  // builds up.
  transform().set_localRotation(upright_ * math::AngleAxis(-angle_, math::kRight));
}

bool AmmoPowerup::TryGive(PlayerEventHub& player) {
  auto* inventory = player.gameObject().GetComponentInChildren<PlayerInventory>();
  // Returning false keeps the pick-up in place for a later contact.
  if (!inventory || !inventory->isActiveAndEnabled() || UnitType.empty() || Amount <= 0) return false;
  inventory->GiveUnits(UnitType, Amount);
  return true;
}

void RangeLoadout::Start() {
  auto* inventory = GetComponent<PlayerInventory>();
  const auto* handler = GetComponent<WeaponHandler>();
  if (!inventory || !handler) return;
  for (const auto& setup : handler->weapons) {
    // Weapons without an ammo bank are skipped. Two weapons sharing a unit type each add
    // spareRounds to it.
    if (!setup || !setup->ammoBank) continue;
    inventory->GiveBank(*setup->ammoBank);
    inventory->GiveUnits(setup->ammoBank->unitType, spareRounds);
  }
}

bool RangeSwitch::TryInteract(PlayerEventHub&) {
  on = !on;
  // Every object is set to the same state instead of being toggled by itself, so they cannot drift
  // apart.
  for (const Ref<GameObject>& object : switched) {
    if (object) object->SetActive(on);
  }
  // Searches the whole engine, so targets need not be listed in switched, and those with no reset
  // delay stand up too.
  for (RangeTarget* target : engine().FindObjectsOfType<RangeTarget>()) {
    if (target->down()) target->StandUp();
  }
  return false;
}

SR_COMPONENT(RangeTarget, Component) {
  type.Field("MaxHealth", &RangeTarget::MaxHealth)
      .Field("fallDuration", &RangeTarget::fallDuration)
      .Field("resetDelay", &RangeTarget::resetDelay)
      .Operation("StandUp", &RangeTarget::StandUp)
      .Message("Damage", &RangeTarget::Damage);
}

SR_COMPONENT(AmmoPowerup, PowerupBase) {
  type.Field("UnitType", &AmmoPowerup::UnitType).Field("Amount", &AmmoPowerup::Amount);
}

SR_COMPONENT(RangeLoadout, PlayerComponent) { type.Field("spareRounds", &RangeLoadout::spareRounds); }

SR_COMPONENT(RangeSwitch, Interactable) { type.Field("switched", &RangeSwitch::switched).Field("on", &RangeSwitch::on); }

}  // namespace sr::fps
