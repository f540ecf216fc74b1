/*
 * Gives the pure virtual destructor its required body and registers the flag.
 */
#include "core/enemy_health.h"

#include "platform/engine/registry.h"

namespace sr {

EnemyHealth::~EnemyHealth() = default;

SR_COMPONENT(EnemyHealth, Component) { type.Field("dead", &EnemyHealth::dead); }

}  // namespace sr
