#include "player/joystick_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

namespace sr::player {

void JoystickManager::Start() {
  // The controls start switched off, so the lookup has to see inactive objects.
  GameObject* found = nullptr;
  engine().ForEachObject([&](GameObject& object) {
    if (!found && object.tag() == "VControl") found = &object;
  });
  if (found) found->SetActive(true);
}

SR_COMPONENT(JoystickManager, Component) {}

}  // namespace sr::player
