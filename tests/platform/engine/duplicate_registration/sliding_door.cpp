/*
 * Registers sr::sliding::Door under the bare name Door, shared with sr::hinged::Door.
 */
#include "doors.h"

#include "platform/engine/registry.h"

namespace sr::sliding {
SR_COMPONENT(Door, Component) {}
}  // namespace sr::sliding
