#pragma once
// WakeZone: a trigger volume that wakes the enemies of an area when the player walks in: each
// dormant one gets aiActive and joins GameManager's enemies in play. It acts once. "Wake" does
// the same from a designer event (an alarm, a door that opens).
//
//   - type: BoxCollider
//     isTrigger: true
//     size: [20, 4, 20]
//   - type: WakeZone
//     group: Groups/Harbor/Enemies   # every NPCController below this object
//     enemies: [Groups/Harbor/Gate/Brute]  # and these

#include "platform/engine/component.h"
#include "platform/engine/object.h"

#include <vector>

namespace sr {

class NPCController;

class WakeZone final : public Component {
 public:
  Ref<GameObject> group;
  std::vector<Ref<NPCController>> enemies;
  bool woken = false;  ///< Set once it has acted.

  void Wake();
  void OnTriggerEnter(Collider& other) override;
};

// Wakes one enemy as a trigger or an interaction does: into the enemies in play, AI on.
void WakeEnemy(NPCController& enemy);

}  // namespace sr
