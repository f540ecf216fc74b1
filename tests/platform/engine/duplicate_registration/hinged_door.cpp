/*
 * Registers sr::hinged::Door under the bare name Door, shared with sr::sliding::Door.
 */
#include "doors.h"

#include "platform/engine/registry.h"

namespace sr::hinged {
SR_COMPONENT(Door, Component) {}
}  // namespace sr::hinged
