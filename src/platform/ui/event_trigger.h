#pragma once
// Designer-wired calls for pointer events on any UI object (a fire button's press and release).
// It listens whatever the interactable state of widgets around it; groups that block raycasts
// still hide it.

#include "platform/engine/component.h"
#include "platform/engine/designer_event.h"
#include "platform/ui/pointer_handlers.h"

namespace sr::ui {

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler {
 public:
  EventTrigger();

  // ---- Designer fields ----
  DesignerEvent pointerDown;
  DesignerEvent pointerUp;
  DesignerEvent pointerClick;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace sr::ui
