#pragma once
// A push button: a click (or a game-pad submit while selected) raises `onClick` while the
// button is interactable.

#include "platform/engine/designer_event.h"
#include "platform/ui/selectable.h"

namespace sr::ui {

class Button final : public Selectable, public PointerClickHandler {
 public:
  // ---- Designer fields ----
  DesignerEvent onClick;  ///< Designer calls; code adds listeners with onClick.AddListener.

  void OnPointerClick(const PointerEvent& event) override;
  void OnSubmit() override;
};

}  // namespace sr::ui
