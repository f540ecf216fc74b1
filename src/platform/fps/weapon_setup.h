#pragma once
// How a weapon of the player framework shoots, loaded by name from data/weapons/NAME.yaml:
//
//   model: PistolModel          # template shown while wielded (optional)
//   animationKind: Firearm      # Custom 0, Firearm 1, Melee 2, Thrown 3
//   shotInterval: 0.25          # seconds of game time between shots
//   damage: 12                  # health points per pellet
//   spread: 1.5                 # degrees off the aim, at most
//   pellets: 1
//   range: 100                  # world units
//   recoil: [0.6, 1.2]          # horizontal, vertical kick strengths per shot
//   ammoBank: {unitType: PistolRound, capacity: 12}
//   reloadDuration: 1.4         # seconds of game time
//   fireSounds: [pistol_fire_1, pistol_fire_2]
//   muzzleFlash: {color: [1, 0.8, 0.5], intensity: 2, range: 4, duration: 0.05}
//
// A bad value is an error naming the file, the line and the field; such a set-up does not load.

#include "platform/engine/load_context.h"
#include "platform/fps/ammo.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sr::fps {

enum class WeaponAnimationKind { Custom = 0, Firearm = 1, Melee = 2, Thrown = 3 };

struct MuzzleFlashSettings {
  bool enabled = true;
  glm::vec3 color{1.0f, 0.85f, 0.6f};
  float intensity = 2.0f;  ///< Light intensity. [Limit: >= 0]
  float range = 4.0f;      ///< World units. [Limit: >= 0]
  float duration = 0.05f;  ///< Seconds of game time the light stays on after a shot. [>= 0]
};

struct WeaponSetup {
  static constexpr int kMaxPellets = 32;

  std::string name;  ///< The file's name; not read from the file.
  std::string model;
  WeaponAnimationKind animationKind = WeaponAnimationKind::Firearm;
  float shotInterval = 0.1f;  ///< Seconds of game time between shots. [Limit: > 0]
  float damage = 10.0f;       ///< Health points per pellet. [Limit: >= 0]
  float spread = 0.0f;        ///< Degrees: the largest angle a pellet leaves the aim by. [0, 90]
  int pellets = 1;            ///< Rays per shot. [1, kMaxPellets]
  float range = 100.0f;       ///< World units. [Limit: > 0]
  glm::vec2 recoil{0.0f};     ///< Horizontal and vertical kick strengths per shot. [>= 0]
  std::shared_ptr<AmmoBankType> ammoBank;  ///< None: the weapon uses no ammunition (melee).
  float reloadDuration = 1.5f;  ///< Seconds of game time. [Limit: >= 0]
  float wieldDuration = 0.0f;   ///< Seconds of game time before a wielded weapon can fire.
  std::vector<std::string> fireSounds;  ///< Sound clip names; one is drawn per shot.
  glm::vec2 firePitch{1.0f, 1.0f};      ///< Pitch range of the fire sounds.
  std::string dryFireSound;
  std::string reloadSound;
  std::string wieldSound;
  std::string unwieldSound;
  std::shared_ptr<MuzzleFlashSettings> muzzleFlash = std::make_shared<MuzzleFlashSettings>();  ///< None: no flash.

  // Reads a set-up from YAML text; null with errors in the context when it is not valid.
  static std::shared_ptr<WeaponSetup> Parse(const std::string& text, std::string name, LoadContext& context);
};

}  // namespace sr::fps
