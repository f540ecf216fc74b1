/*
 * Keeps the pressed flag of a widget and derives its tint from that flag, its interactable state
 * and the UI system's selection. The selection is held by the UI system alone, so selecting one
 * widget needs no change in another.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace sr::ui {

SR_COMPONENT(Selectable, Component) {
  type.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor);
}

Selectable::Selectable() { ticks_ = false; }

Selectable::~Selectable() = default;

UiSystem* Selectable::system() const { return engine().GetSystem<UiSystem>(); }

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

bool Selectable::selected() const {
  const UiSystem* ui = system();
  return ui && ui->selected() == this;
}

void Selectable::Select() {
  if (UiSystem* ui = system()) ui->SetSelected(this);
}

// The order sets priority: disabled hides a press, and a press hides the selection.
glm::vec4 Selectable::StateColor() const {
  if (!IsInteractable()) return disabledColor;
  if (pressed_) return pressedColor;
  if (selected()) return selectedColor;
  return normalColor;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}

// Clears the flag without checking interactable, so a widget switched off during a press does not
// stay pressed.
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::Awake() {
  // Fills the target only when none was set, keeping a designer's choice of another graphic.
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
  pressed_ = false;
  // Drops the selection so that navigation does not keep pointing at a disabled widget.
  if (UiSystem* ui = system(); ui && ui->selected() == this) ui->SetSelected(nullptr);
}

}  // namespace sr::ui
