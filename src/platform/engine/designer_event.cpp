#include "platform/engine/designer_event.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

namespace sr {

void DesignerEvent::Invoke() const {
  // A call may destroy later targets or change this event's owner; handles tell.
  for (const Call& call : calls_) {
    if (call.operation) {
      if (Component* target = call.component.get()) call.operation->call(*target, call.argument);
    } else if (GameObject* object = call.object.get()) {
      object->SetActive(std::any_cast<bool>(call.argument));
    }
  }
  for (const auto& listener : listeners_) listener();
}

}  // namespace sr
