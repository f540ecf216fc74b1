#pragma once
// Small helpers around the player's weapons.
//   AutoReload        the game's answer when a weapon runs empty: reload by itself when the
//                     handler allows it and a weapon is in hand, never for a melee weapon.
//   AutoReloadRule    installs AutoReload on the weapon handler of its object.
//   ParticleManager   keeps a copy of the impact effect where the view ray meets an object (at
//                     that object's origin), or at the world origin when it meets nothing;
//                     Emitt bursts 20 particles from it (designers bind it).
//   WeaponSwitcher    a HUD control: pressing it switches to the next weapon.
//   HoldingGun        the marker on a gun an enemy holds; the enemy's death removes the gun.
//   rocketLifetime    removes its object 0.75 s of game time after it appeared.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_handlers.h"

#include <memory>

namespace sr {
class ParticleSystem;
class Template;
}
namespace sr::fps {
class PlayerCamera;
class WeaponHandler;
}

namespace sr::player {

bool AutoReload(fps::WeaponHandler& weapons);

class AutoReloadRule final : public Component {
 public:
  void Awake() override;
};

class ParticleManager final : public Component {
 public:
  std::shared_ptr<Template> particleImapct;

  static constexpr int kBurst = 20;

  ParticleSystem* effect() const { return ps_.get(); }
  void Emitt();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Ref<fps::PlayerCamera> m_Camera;
  Ref<GameObject> copy_;
  Ref<ParticleSystem> ps_;
};

class WeaponSwitcher final : public Component, public ui::PointerDownHandler {
 public:
  void OnPointerDown(const ui::PointerEvent& event) override;
};

class HoldingGun final : public Component {
 public:
  void Deactivate(float time);
};

class Gun final : public Component {};
class MuzzleLightControl final : public Component {};

class rocketLifetime final : public Component {
 public:
  float lifeTime = 0;
  void Update() override;
};

}  // namespace sr::player
