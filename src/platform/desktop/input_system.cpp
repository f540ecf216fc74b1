/*
 * Looks up an engine's input system afresh on each call, caching nothing.
 */
#include "platform/desktop/input_system.h"

namespace sr {

input::Input* InputSystem::Of(const Engine& engine) {
  InputSystem* system = engine.GetSystem<InputSystem>();
  return system ? &system->input() : nullptr;
}

}  // namespace sr
