/*
 * Relates canvas units to screen pixels and keeps the UI system's set of canvases in step with
 * enabling and disabling.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace sr::ui {

SR_COMPONENT(Canvas, Component) {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

Canvas::Canvas() { ticks_ = false; }

Canvas::~Canvas() = default;

glm::ivec2 Canvas::screenSize() const {
  if (const UiSystem* system = engine().GetSystem<UiSystem>()) return system->screenSize();
  return kDefaultScreenSize;
}

float Canvas::scaleFactor() const {
  const glm::vec2 screen(screenSize());
  // Keeps the divisions below from dividing by zero.
  const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  // For a 2560 × 720 screen and a 1280 × 720 reference the logs are 1 and 0: match 0 gives 2,
  // match 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::screenRect() const { return {glm::vec2(0.0f), glm::vec2(screenSize())}; }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since this object's own canvas must not count.
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::OnEnable() {
  if (UiSystem* system = engine().GetSystem<UiSystem>()) system->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* system = engine().GetSystem<UiSystem>()) system->RemoveCanvas(*this);
}

}  // namespace sr::ui
