#pragma once
// Where a UI object sits inside its parent's rectangle, in canvas units:
//
//   anchorMin, anchorMax  fractions (0..1) of the parent's rectangle; equal anchors pin a point,
//                         different ones stretch the object with the parent
//   sizeDelta             the size added to the span between the anchors (the whole size when
//                         the anchors meet)
//   pivot                 the point of the object (fractions of its own size) that sits at the
//                         anchor point plus `anchoredPosition`; scaling happens about it
//
// The object's transform adds its local x and y to `anchoredPosition` and its local x and y
// scale to the rectangle (and everything inside it), so code that moves or pulses a UI object
// through its transform moves or pulses it on the screen. Rotation is not applied to UI.
// An object under a canvas without a RectLayout fills its parent.

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

#include <glm/glm.hpp>

#include <optional>

namespace sr {
class GameObject;
}

namespace sr::ui {

class Canvas;

class RectLayout final : public Component {
 public:
  RectLayout();

  // ---- Designer fields ----
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};       ///< Canvas units from the anchor point to the pivot.
  glm::vec2 sizeDelta{100.0f, 100.0f};   ///< Canvas units.

  // The rectangle on the screen in pixels, through the parent chain up to the root canvas;
  // empty (zero size at the origin) when no canvas is above.
  Rect screenRect() const;
};

// An object's place in the layout: its rectangle in its own (unscaled) coordinates and the map
// from those to screen pixels, point ↦ scale × point + offset.
struct Placement {
  Rect local;
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};
  const Canvas* canvas = nullptr;  ///< The root canvas.

  glm::vec2 ToScreen(glm::vec2 point) const { return scale * point + offset; }
  Rect screen() const;
};

// The placement of a root canvas: the whole screen, in canvas units.
Placement CanvasPlacement(const Canvas& canvas);
// The placement of `child` inside its parent's placement.
Placement ChildPlacement(const Placement& parent, const GameObject& child);
// The placement of any object under a canvas (none when no canvas is above it or on it).
std::optional<Placement> PlacementOf(const GameObject& object);
// The object's rectangle on the screen in pixels; empty when it is not under a canvas.
Rect ScreenRectOf(const GameObject& object);

}  // namespace sr::ui
