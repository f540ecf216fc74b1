/*
 * Forwards the down, up and click callbacks to three designer events and drops the pointer data,
 * so the wired calls receive no position or finger id from here.
 */
#include "platform/ui/event_trigger.h"

#include "platform/engine/registry.h"

namespace sr::ui {

SR_COMPONENT(EventTrigger, Component) {
  type.Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick);
}

EventTrigger::EventTrigger() { ticks_ = false; }

void EventTrigger::OnPointerDown(const PointerEvent&) { pointerDown.Invoke(); }
void EventTrigger::OnPointerUp(const PointerEvent&) { pointerUp.Invoke(); }
void EventTrigger::OnPointerClick(const PointerEvent&) { pointerClick.Invoke(); }

}  // namespace sr::ui
