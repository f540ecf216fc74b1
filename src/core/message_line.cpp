/*
 * Registers the message-line type and defines its pure virtual destructor, which derived
 * destructors call.
 */
#include "core/message_line.h"

#include "platform/engine/registry.h"

namespace sr {

MessageLine::~MessageLine() = default;

SR_COMPONENT(MessageLine, Component) {}

}  // namespace sr
