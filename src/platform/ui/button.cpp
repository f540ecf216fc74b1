/*
 * Raises onClick for a pointer click or a submit, checking at that moment that the button is
 * interactable.
 */
#include "platform/ui/button.h"

#include "platform/engine/registry.h"

namespace sr::ui {

SR_COMPONENT(Button, Selectable) { type.Field("onClick", &Button::onClick); }

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmit() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace sr::ui
