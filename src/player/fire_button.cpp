/*
 * Switches the button's RectLayout between two fixed sizes; on an object without that component
 * both operations do nothing.
 */
#include "player/fire_button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/rect_layout.h"

namespace sr::player {

void FireButton::Expand() {
  if (auto* layout = gameObject().GetComponent<ui::RectLayout>()) layout->sizeDelta = {200.0f, 200.0f};
}

void FireButton::Contract() {
  if (auto* layout = gameObject().GetComponent<ui::RectLayout>()) layout->sizeDelta = {70.0f, 70.0f};
}

SR_COMPONENT(FireButton, Component) {
  type.Operation("Expand", &FireButton::Expand).Operation("Contract", &FireButton::Contract);
}

}  // namespace sr::player
