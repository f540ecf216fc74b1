/*
 * Gives the pure virtual destructor the body derived destructors call.
 */
#include "core/player_values.h"

#include "platform/engine/registry.h"

namespace sr {

PlayerValues::~PlayerValues() = default;

SR_COMPONENT(PlayerValues, Component) {}

}  // namespace sr
