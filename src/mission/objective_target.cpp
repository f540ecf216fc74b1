/*
 * Ends the level through the level manager when the player's collider enters a hidden goal volume.
 */
#include "mission/objective_target.h"
#include "core/game_layers.h"

#include "level/level_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace sr {

void ObjectiveTarget::Start() {
  // As a trigger the collider reports entries instead of blocking the player. Both components are
  // optional here; a missing one is skipped.
  if (auto* collider = GetComponent<Collider>()) collider->set_isTrigger(true);
  if (auto* renderer = GetComponent<MeshRenderer>()) renderer->set_enabled(false);
}

void ObjectiveTarget::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(game::tag::kPlayer)) return;
  if (LevelManager* level = LevelManager::Instance()) {
    level->ClearLevel(0);
  } else {
    // Without a level manager the entry has no effect beyond this warning.
    log::Warning("ObjectiveTarget '{}': the player reached the goal, but the scene has no level manager", gameObject().name());
  }
}

SR_COMPONENT(ObjectiveTarget, Component) {}

}  // namespace sr
