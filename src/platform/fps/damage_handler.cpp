/*
 * Keeps the player's health and turns its loss into the hub's Dead activity. Plain amounts are
 * wrapped in a record, so messages and hub damage both end in the record overload, which asks the
 * two refusal callbacks, subtracts and calls Die at 0. Health written through the hub goes
 * straight into the field, past the refusals and Die.
 */
#include "platform/fps/damage_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"
#include "platform/fps/audio_utility.h"
#include "platform/fps/framework_hooks.h"
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {

void DamageHandler::Awake() {
  if (CurrentHealth < 0) CurrentHealth = MaxHealth;
}

bool DamageHandler::IsDead() const {
  const PlayerEventHub* h = hub();
  return h && h->Dead.Active();
}

void DamageHandler::Damage(float amount) { Damage(DamageInfo(amount, Ref<Transform>(), DamageType::Unknown)); }

void DamageHandler::Damage(const DamageInfo& info) {
  // The finite test matters for NaN: it passes the <= 0 test, and std::max(0, NaN) yields 0, which
  // would kill.
  if (!isActiveAndEnabled() || !std::isfinite(info.Damage) || info.Damage <= 0 || IsDead()) return;
  if (const auto& refuse = FrameworkHooks::Of(engine()).beforeDamage; refuse && !refuse(*this, info)) return;
  if (beforeDamage && !beforeDamage(info)) return;
  CurrentHealth = std::max(0.0f, CurrentHealth - info.Damage);
  if (CurrentHealth <= 0) Die();
}

void DamageHandler::Die() {
  PlayerEventHub* h = hub();
  if (!h || h->Dead.Active()) return;
  // Die can be called with health left: 80 becomes 0 here, so that stopping Dead later finds it
  // used up and refills it.
  CurrentHealth = std::min(CurrentHealth, 0.0f);
  if (beforeDeath) beforeDeath(*this);
  h->Dead.Start();
}

void DamageHandler::BindToHub(PlayerEventHub& hub) {
  hub.Health.Provide(this, [this] { return CurrentHealth; }, [this](const float& v) { CurrentHealth = v; });
  hub.MaxHealth.Provide(this, [this] { return MaxHealth; }, [this](const float& v) { MaxHealth = v; });
  hub.Damage.Listen(this, [this](float amount) { Damage(amount); });
  hub.DamageRecord.Listen(this, [this](const DamageInfo& info) { Damage(info); });
  hub.Dead.AddStopCallback(this, [this] {
    // Health set above 0 before Dead stops is kept, so a revive at 50 stays at 50.
    if (CurrentHealth <= 0) CurrentHealth = MaxHealth;
  });
}

// Both Damage overloads share one message name, and the casts choose between them.
SR_COMPONENT(DamageHandler, PlayerComponent) {
  type.Field("MaxHealth", &DamageHandler::MaxHealth).Above(0)
      .Field("CurrentHealth", &DamageHandler::CurrentHealth).AtLeast(0)
      .Operation("Die", &DamageHandler::Die)
      .Message("Damage", static_cast<void (DamageHandler::*)(float)>(&DamageHandler::Damage))
      .Message("Damage", static_cast<void (DamageHandler::*)(const DamageInfo&)>(&DamageHandler::Damage));
}

}  // namespace sr::fps
