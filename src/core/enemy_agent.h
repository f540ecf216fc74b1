#pragma once
// EnemyAgent: what GameManager sees of an enemy's controller. The enemy controller derives from
// it (SR_COMPONENT(NPCController, EnemyAgent)) and so inherits the designer field "aiActive";
// GameManager's list of enemies in play holds these, and EnemyAlived() asks every one present
// in the loaded scenes for its flag.

#include "platform/engine/component.h"

namespace sr {

class EnemyAgent : public Component {
 public:
  ~EnemyAgent() override = 0;

  // The enemy is awake: its AI steps and it counts as active. Set by whoever wakes it (who also
  // adds it to GameManager::enemies) and cleared at its death.
  bool aiActive = false;
};

}  // namespace sr
