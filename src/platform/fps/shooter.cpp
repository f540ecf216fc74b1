/*
 * Fires shots for a player or a mounted gun. A player's shots come from the hub's Attack, at once
 * on the press and from Update while it is held; both end in RequestFire, which can also be called
 * directly. RequestFire checks that a shot is allowed, books the time of the next one, uses a
 * round, casts a ray per pellet and then plays sound, flash and recoil. A mounted shooter uses its
 * own weapon and transform and bypasses the hub and WeaponHandler.
 */
#include "platform/fps/shooter.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/audio_utility.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/ray_query.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {

const WeaponSetup* Shooter::Setup() const {
  if (!mounted) {
    // With a handler present its answer is final, even when it is null; the weapon field serves
    // mounted shooters and players without a handler.
    if (const auto* handler = GetComponent<WeaponHandler>()) return handler->CurrentWeapon();
  }
  return weapon.get();
}

const Transform& Shooter::Aim() const {
  // camera_ is filled in Start, so until then, or without a camera, the shooter's own transform
  // aims.
  if (!mounted) {
    if (const PlayerCamera* cam = camera_.get()) return cam->transform();
  }
  return transform();
}

glm::vec3 Shooter::AimOrigin() const { return Aim().position(); }
glm::vec3 Shooter::AimDirection() const { return math::Normalize(Aim().forward()); }

bool Shooter::muzzleFlashOn() const {
  const Light* light = flash_.get();
  return light && light->enabled();
}

void Shooter::Start() {
  if (!mounted) camera_ = Ref<PlayerCamera>(gameObject().GetComponentInChildren<PlayerCamera>());
  // The flash is a child of the aim, so it follows the muzzle without being moved each frame.
  PlayerCamera* cam = camera_.get();
  Transform& aim = mounted || !cam ? transform() : cam->transform();
  GameObject& flash = engine().CreateObject("MuzzleFlash", &aim);
  flash.transform().set_localPosition(muzzleOffset);
  flash_ = Ref<Light>(flash.AddComponent<Light>([](Light& l) { l.type = LightType::Point; }));
  // Stays dark until ShowFlash turns it on for a shot.
  flash_->set_enabled(false);
}

void Shooter::BindToHub(PlayerEventHub& hub) {
  // A press shoots at once; holding keeps shooting at the rate of fire (Update).
  hub.Attack.AddStartCallback(this, [this] {
    // Tested here so that a press between two shots is not counted in shotsRefused_, as
    // RequestFire would do.
    if (Due()) RequestFire();
  });
}

void Shooter::Update() {
  if (Light* light = flash_.get(); light && light->enabled() && time().time >= flashOffAt_) light->set_enabled(false);
  const PlayerEventHub* h = hub();
  if (!mounted && h && h->Attack.Active() && Due()) RequestFire();
}

bool Shooter::RequestFire() {
  const WeaponSetup* setup = Setup();
  const float now = time().time;
  PlayerEventHub* h = mounted ? nullptr : hub();
  // A mounted shooter has no hub here, so the death check does not apply to it.
  if (!setup || !isActiveAndEnabled() || !Due() || (h && h->Dead.Active())) {
    ++shotsRefused_;
    return false;
  }
  auto* handler = mounted ? nullptr : GetComponent<WeaponHandler>();
  if (handler && !handler->Ready()) {
    ++shotsRefused_;
    return false;
  }
  // Held fire keeps its rate: the next shot is due one interval after this one was, unless
  // the trigger rested longer than a frame.
  nextShotAt_ = (now - nextShotAt_ < time().deltaTime ? nextShotAt_ : now) + setup->shotInterval;
  // Comes after nextShotAt_ has moved on, so an empty weapon held on fire clicks at its rate of
  // fire and not on every frame. As an example of that timing, with an interval of 0.1 a shot due
  // at 1.00 but fired at 1.01 in a 0.016 second frame puts the next at 1.10, not 1.11.
  if (handler && !handler->ConsumeRound()) {
    AudioUtility::PlaySound(gameObject(), setup->dryFireSound);
    ++shotsRefused_;
    return false;
  }
  ++shotsFired_;

  const glm::vec3 origin = AimOrigin();
  const glm::vec3 aim = AimDirection();
  const auto* own = GetComponent<Collider>();
  // Every pellet has its own ray and deals the full damage, so one shot can add several to hits_.
  // A pellet count below 1 still fires one.
  for (int i = 0; i < std::clamp(setup->pellets, 1, WeaponSetup::kMaxPellets); ++i) {
    RayRequest ray;
    ray.origin = origin;
    ray.direction = PelletDirection(aim, setup->spread);
    ray.maxDistance = setup->range;
    ray.mask = hitMask;
    ray.ignore = own;
    if (auto hit = CastRay(engine(), ray)) {
      // The callback sees the hit before the damage is dealt, and also for objects that do not
      // answer the message.
      if (onHit) onHit(*hit);
      if (hit->object().SendMessage("Damage", std::any(setup->damage))) ++hits_;
    }
  }

  AudioUtility::PlayRandomSound(gameObject(), setup->fireSounds, setup->firePitch);
  ShowFlash(*setup);
  if (h && (setup->recoil.x > 0 || setup->recoil.y > 0)) h->RecoilKick.Send(setup->recoil.x, setup->recoil.y);
  return true;
}

glm::vec3 Shooter::PelletDirection(const glm::vec3& aim, float spreadDegrees) const {
  if (spreadDegrees <= 0) return aim;
  // Uniform over the disc the cone cuts at distance 1.
  const glm::vec2 offset = Random::Global().InsideUnitCircle() * std::tan(std::min(spreadDegrees, 89.0f) * math::kDegToRad);
  // Close to vertical the cross product with up nearly vanishes and gives no usable direction, so
  // a fixed side is taken.
  const glm::vec3 side = std::abs(aim.y) > 0.99f ? math::kRight : math::Normalize(glm::cross(math::kUp, aim));
  const glm::vec3 up = glm::cross(aim, side);
  return math::Normalize(aim + side * offset.x + up * offset.y);
}

void Shooter::ShowFlash(const WeaponSetup& setup) {
  Light* light = flash_.get();
  const MuzzleFlashSettings* flash = setup.muzzleFlash.get();
  // Without usable flash settings the light is left as it is, so a flash already showing ends at
  // its own time.
  if (!light || !flash || !flash->enabled || flash->duration <= 0) return;
  light->color = glm::vec4(flash->color, 1.0f);
  light->intensity = flash->intensity;
  light->range = std::max(flash->range, 0.01f);
  light->set_enabled(true);
  // Update switches the light off at this time; another shot before then pushes it back.
  flashOffAt_ = time().time + flash->duration;
}

SR_COMPONENT(Shooter, PlayerComponent) {
  type.Field("weapon", &Shooter::weapon)
      .Field("mounted", &Shooter::mounted)
      .Field("hitMask", &Shooter::hitMask)
      .Field("muzzleOffset", &Shooter::muzzleOffset)
      .Operation("RequestFire", &Shooter::RequestFire);
}

}  // namespace sr::fps
