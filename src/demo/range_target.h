#pragma once
// A shooting-range target on a hinge at its base. "Damage" (a float) takes health; at 0 it falls
// back flat over `fallDuration` and, after `resetDelay`, stands up again with full health.

#include "platform/engine/component.h"

#include <glm/gtc/quaternion.hpp>

namespace sr::demo {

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

}  // namespace sr::demo
