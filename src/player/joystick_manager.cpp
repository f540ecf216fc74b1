#include "player/joystick_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"

namespace sr::player {

namespace {
// The tag of the on-screen controls' root, known to data.
constexpr std::string_view kVControl = "VControl";
const TagName kVControlTag{kVControl};
}  // namespace

void JoystickManager::Start() {
  // The controls start switched off, so the lookup has to see inactive objects.
  GameObject* found = nullptr;
  engine().ForEachObject([&](GameObject& object) {
    if (!found && object.tag() == kVControl) found = &object;
  });
  if (found) found->SetActive(true);
}

SR_COMPONENT(JoystickManager, Component) {}

}  // namespace sr::player
