#pragma once
// The hit-scan shooter. Held by the player it shoots the wielded weapon of the WeaponHandler
// while the hub's attack activity is active, along the player camera's view; mounted on a gun
// (a turret, a vehicle's gun) it shoots its own `weapon` set-up along its own transform whenever
// RequestFire is called.
//
// One shot, at most once per the set-up's shot interval (requests in between are refused):
//   uses a round (the player's through WeaponHandler::ConsumeRound; an empty bank refuses and
//   plays the dry-fire sound), casts `pellets` rays spread within `spread` degrees of the aim
//   out to `range`, sends "Damage" with the set-up's damage (a float) to the object of each
//   collider hit, plays a fire sound, lights the muzzle flash for its duration (a point light,
//   so the render system's dynamic-lighting switch applies) and asks for the recoil kick
//   through the hub (the player's input component answers it; the camera kicks the view).

#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/weapon_setup.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>

namespace sr {
class Light;
}

namespace sr::fps {

class PlayerCamera;
class WeaponHandler;
struct RayHit;

class Shooter : public PlayerComponent {
 public:
  // ---- Designer fields ----
  std::shared_ptr<WeaponSetup> weapon;  ///< Mounted guns: what they shoot. The player's come from its WeaponHandler.
  bool mounted = false;                 ///< Aim along this object's transform, not the camera.
  // What bullets hit: every layer but "Ignore Raycast" unless the player's data says otherwise.
  LayerMask hitMask = kDefaultRaycastLayers;
  glm::vec3 muzzleOffset{0.0f, -0.1f, 0.6f};  ///< Where the flash shines, local to the aim, world units.

  // Called once per collider a pellet hits, before the damage is sent (impact effects).
  std::function<void(const RayHit&)> onHit;

  // A shot now, if the rate of fire and the ammunition allow; answers whether it fired.
  bool RequestFire();

  // The set-up in use: the wielded weapon, or `weapon`.
  const WeaponSetup* Setup() const;
  int shotsFired() const { return shotsFired_; }
  int shotsRefused() const { return shotsRefused_; }
  // Pellets that struck something that takes damage (a target, an enemy), not the scenery.
  int hits() const { return hits_; }
  bool muzzleFlashOn() const;
  // The aim: where shots start and the direction they go (unit).
  glm::vec3 AimOrigin() const;
  glm::vec3 AimDirection() const;

  void Start() override;
  void Update() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  glm::vec3 PelletDirection(const glm::vec3& aim, float spreadDegrees) const;
  const Transform& Aim() const;
  // The shot interval has passed (within a hair, so 6 frames of 1/60 s make 0.1 s).
  bool Due() const { return time().time + 1e-4f >= nextShotAt_; }
  void ShowFlash(const WeaponSetup& setup);

  Ref<PlayerCamera> camera_;
  Ref<Light> flash_;
  float nextShotAt_ = 0;  ///< Game time.
  float flashOffAt_ = 0;  ///< Game time.
  int shotsFired_ = 0;
  int shotsRefused_ = 0;
  int hits_ = 0;
};

}  // namespace sr::fps
