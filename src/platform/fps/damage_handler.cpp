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
  if (!isActiveAndEnabled() || !std::isfinite(info.Damage) || info.Damage <= 0 || IsDead()) return;
  if (const auto& refuse = FrameworkHooks::Of(engine()).beforeDamage; refuse && !refuse(*this, info)) return;
  if (beforeDamage && !beforeDamage(info)) return;
  CurrentHealth = std::max(0.0f, CurrentHealth - info.Damage);
  if (CurrentHealth <= 0) Die();
}

void DamageHandler::Die() {
  PlayerEventHub* h = hub();
  if (!h || h->Dead.Active()) return;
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
    if (CurrentHealth <= 0) CurrentHealth = MaxHealth;
  });
}

// ---- Power-ups --------------------------------------------------------------------------------

void PowerupBase::Start() {
  if (RecipientTags.empty()) RecipientTags.emplace_back(tags::kPlayer);
}

void PowerupBase::OnTriggerEnter(Collider& other) { Contact(other.gameObject()); }

void PowerupBase::Contact(GameObject& other) {
  if (!available_ || !isActiveAndEnabled()) return;
  if (std::none_of(RecipientTags.begin(), RecipientTags.end(), [&](const std::string& t) { return other.CompareTag(t); })) {
    return;
  }
  PlayerEventHub* player = PlayerEventHub::Of(other);
  if (!player || !TryGive(*player)) return;
  available_ = false;
  AudioUtility::PlaySound(gameObject(), PickupSound);
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i).gameObject().SetActive(false);
  if (RespawnDuration > 0) Invoke("Respawn", RespawnDuration);
}

void PowerupBase::Respawn() {
  if (available_) return;
  available_ = true;
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i).gameObject().SetActive(true);
  AudioUtility::PlaySound(gameObject(), RespawnSound);
}

bool HealthPowerup::TryGive(PlayerEventHub& player) {
  const float health = player.Health.Get();
  const float max = player.MaxHealth.Get();
  if (health < 0 || health >= max) return false;
  player.Health.Set(std::min(max, health + Health));
  return true;
}

SR_COMPONENT(DamageHandler, PlayerComponent) {
  type.Field("MaxHealth", &DamageHandler::MaxHealth)
      .Field("CurrentHealth", &DamageHandler::CurrentHealth)
      .Operation("Die", &DamageHandler::Die)
      .Message("Damage", static_cast<void (DamageHandler::*)(float)>(&DamageHandler::Damage))
      .Message("Damage", static_cast<void (DamageHandler::*)(const DamageInfo&)>(&DamageHandler::Damage));
}

SR_COMPONENT(PowerupBase, Component) {
  type.Field("RecipientTags", &PowerupBase::RecipientTags)
      .Field("RespawnDuration", &PowerupBase::RespawnDuration)
      .Field("PickupSound", &PowerupBase::PickupSound)
      .Field("RespawnSound", &PowerupBase::RespawnSound)
      .Operation("Respawn", &PowerupBase::Respawn);
}

SR_COMPONENT(HealthPowerup, PowerupBase) { type.Field("Health", &HealthPowerup::Health); }

}  // namespace sr::fps
