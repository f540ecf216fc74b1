#pragma once
// EnemyHealth: what GameManager sees of an enemy's health. The enemy's health component, on the
// same object as its EnemyAgent, derives from it (SR_COMPONENT(HealthScript, EnemyHealth));
// GameManager::AddEnemy refuses an enemy whose health says it is dead.

#include "platform/engine/component.h"

namespace sr {

class EnemyHealth : public Component {
 public:
  ~EnemyHealth() override = 0;

  bool dead = false;  // set by the killing hit; all later hits are ignored
};

}  // namespace sr
