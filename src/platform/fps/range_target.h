#pragma once
// Demonstration pieces of the shooting range, built on the framework's parts.
//
// RangeTarget: a target on a hinge at its base. "Damage" (a float) takes health; at 0 it falls
// back flat over `fallDuration` and, after `resetDelay`, stands up again with full health.
// AmmoPowerup: gives spare units of one kind to a player who walks into it.
// RangeSwitch: an interactable that switches a set of objects (the range lights) on and off and
// stands every fallen target back up.

#include "platform/fps/damage_handler.h"
#include "platform/fps/interactable.h"

#include <string>
#include <vector>

namespace sr::fps {

class RangeTarget : public Component {
 public:
  float MaxHealth = 40;       ///< Health points.
  float fallDuration = 0.35f; ///< Seconds of game time.
  float resetDelay = 3;       ///< Seconds of game time lying down; 0 or less: stays down.

  float health() const { return health_; }
  bool down() const { return down_; }
  int hits() const { return hits_; }
  float damageTaken() const { return damageTaken_; }

  void Damage(float amount);
  void StandUp();

  void Awake() override;
  void Update() override;

 private:
  float health_ = 0;
  bool down_ = false;
  float fallStartedAt_ = 0;  ///< Game time.
  float angle_ = 0;          ///< Degrees tipped back, 0 standing .. 90 flat.
  int hits_ = 0;
  float damageTaken_ = 0;
  glm::quat upright_{1.0f, 0.0f, 0.0f, 0.0f};
};

class AmmoPowerup : public PowerupBase {
 public:
  std::string UnitType;  ///< The kind of unit given ("PistolRound").
  int Amount = 12;

  bool TryGive(PlayerEventHub& player) override;
};

// Fills the player's inventory at start: a loaded bank for each weapon of its WeaponHandler and
// `spareRounds` spare units of each.
class RangeLoadout : public PlayerComponent {
 public:
  int spareRounds = 60;

  void Start() override;

 protected:
  void BindToHub(PlayerEventHub&) override {}
};

class RangeSwitch : public Interactable {
 public:
  std::vector<Ref<GameObject>> switched;  ///< Turned on and off together.
  bool on = true;

  bool TryInteract(PlayerEventHub& player) override;
};

}  // namespace sr::fps
