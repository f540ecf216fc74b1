/*
 * Switches dormant enemies on, singly or as a zone's whole set. One flag per zone and one per
 * enemy keep repeated calls from doing anything more.
 */
#include "ai/wake_zone.h"
#include "core/game_layers.h"

#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/physics/collider.h"

namespace sr {

void WakeEnemy(NPCController& enemy) {
  if (enemy.aiActive) return;
  if (const HealthScript* health = enemy.GetComponent<HealthScript>(); health && health->dead) return;
  // Without a manager the enemy still wakes, but joins no list.
  if (GameManager* manager = GameManager::Instance()) manager->AddEnemy(&enemy);
  enemy.aiActive = true;
}

void WakeZone::Wake() {
  if (woken) return;
  woken = true;
  if (GameObject* root = group.get()) {
    for (NPCController* enemy : root->GetComponentsInChildren<NPCController>(true)) WakeEnemy(*enemy);
  }
  // An enemy also found under the group is already active, so WakeEnemy returns at once.
  for (const Ref<NPCController>& enemy : enemies) {
    if (NPCController* e = enemy.get()) WakeEnemy(*e);
  }
}

void WakeZone::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(game::tag::kPlayer)) Wake();
}

SR_COMPONENT(WakeZone, Component) {
  type.Field("group", &WakeZone::group).Field("enemies", &WakeZone::enemies).Operation("Wake", &WakeZone::Wake);
}

}  // namespace sr
