/*
 * Registers the prompt type and defines its pure virtual destructor, which derived destructors
 * call.
 */
#include "core/interaction_prompt.h"

#include "platform/engine/registry.h"

namespace sr {

InteractionPrompt::~InteractionPrompt() = default;

SR_COMPONENT(InteractionPrompt, Component) {}

}  // namespace sr
