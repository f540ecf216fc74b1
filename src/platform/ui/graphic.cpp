/*
 * Supplies the defaults a drawable inherits: any point offered to the hit test counts unless a
 * subclass overrides it.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/registry.h"

namespace sr::ui {

SR_COMPONENT(Graphic, Component) {
  type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

Graphic::Graphic() { ticks_ = false; }

Graphic::~Graphic() = default;

bool Graphic::HitTest(const Rect&, glm::vec2, const UiSystem&) const { return true; }

}  // namespace sr::ui
