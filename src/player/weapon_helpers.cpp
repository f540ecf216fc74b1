/*
 * Implements small, mostly independent weapon components. AutoReloadRule only stores the
 * AutoReload function in the weapon handler beside it, and the decision is made when that function
 * is called. ParticleManager creates its effect in Start, moves it in Update and bursts it in
 * Emitt, with empty references turning the later steps into no-ops.
 */
#include "player/weapon_helpers.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/template.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"

namespace sr::player {

// True means a reload really started. A missing hub or a refused TryStart gives false, just as a
// melee weapon does.
bool AutoReload(fps::WeaponHandler& weapons) {
  const fps::WeaponSetup* weapon = weapons.CurrentWeapon();
  if (!weapons.ReloadAutomatically || !weapon || weapon->animationKind == fps::WeaponAnimationKind::Melee) return false;
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Of(weapons.gameObject());
  return hub && hub->Reload.TryStart();
}

void AutoReloadRule::Awake() {
  if (auto* weapons = GetComponent<fps::WeaponHandler>()) weapons->autoReloadRule = AutoReload;
}

void ParticleManager::Start() {
  m_Camera = Ref<fps::PlayerCamera>(gameObject().GetComponentInChildren<fps::PlayerCamera>());
  if (!particleImapct) return;
  GameObject* copy = engine().Instantiate(*particleImapct);
  if (!copy) return;
  copy_ = Ref<GameObject>(copy);
  ps_ = Ref<ParticleSystem>(copy->GetComponent<ParticleSystem>());
  // A particle system on the copy's root wins over one on a child. If neither exists, Emitt does
  // nothing.
  if (!ps_) ps_ = Ref<ParticleSystem>(copy->GetComponentInChildren<ParticleSystem>());
}

void ParticleManager::Update() {
  if (!m_Camera || !copy_) return;
  const Transform& eye = m_Camera->transform();
  auto hit = Physics::Raycast(eye.position(), eye.forward());
  copy_->transform().set_position(hit ? hit->transform->position() : glm::vec3(0.0f));
}

void ParticleManager::Emitt() {
  if (ps_) ps_->Emit(kBurst);
}

// This component owns the copy it made in Start and removes it here.
void ParticleManager::OnDestroy() {
  if (copy_) engine().Destroy(copy_.get());
}

void WeaponSwitcher::OnPointerDown(const ui::PointerEvent&) {
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) player->SwitchWeapon.TryStart();
}

void HoldingGun::Deactivate(float) { engine().Destroy(&gameObject()); }

void rocketLifetime::Update() {
  lifeTime += time().deltaTime;
  // The comparison is strict: with 0.25 s frames the sum is exactly 0.75 after three updates, so
  // the object goes on the fourth.
  if (lifeTime > 0.75f) engine().Destroy(&gameObject());
}

SR_COMPONENT(AutoReloadRule, Component) {}
SR_COMPONENT(ParticleManager, Component) {
  type.Field("particleImapct", &ParticleManager::particleImapct);
  type.Operation("Emitt", &ParticleManager::Emitt);
}
SR_COMPONENT(WeaponSwitcher, Component) {}
SR_COMPONENT(HoldingGun, Component) { type.Operation("Deactivate", &HoldingGun::Deactivate); }
SR_COMPONENT(Gun, Component) {}
SR_COMPONENT(MuzzleLightControl, Component) {}
SR_COMPONENT(rocketLifetime, Component) {}

}  // namespace sr::player
