/*
 * Defines the pure virtual destructor, which derived destructors still call, and registers the
 * flag.
 */
#include "core/enemy_agent.h"

#include "platform/engine/registry.h"

namespace sr {

EnemyAgent::~EnemyAgent() = default;

SR_COMPONENT(EnemyAgent, Component) { type.Field("aiActive", &EnemyAgent::aiActive); }

}  // namespace sr
