/*
 * Computes screen rectangles by walking from an object up to its topmost canvas, then composing
 * placements back down. Each step resolves a child's rectangle in the parent's local units and
 * carries a scale and offset to pixels. Nothing is cached here, so each query repeats the walk and
 * reflects the current transforms.
 */
#include "platform/ui/rect_layout.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"

#include <vector>

namespace sr::ui {

SR_COMPONENT(RectLayout, Component) {
  type.Field("anchorMin", &RectLayout::anchorMin)
      .Field("anchorMax", &RectLayout::anchorMax)
      .Field("pivot", &RectLayout::pivot)
      .Field("anchoredPosition", &RectLayout::anchoredPosition)
      .Field("sizeDelta", &RectLayout::sizeDelta);
}

RectLayout::RectLayout() { ticks_ = false; }

Rect RectLayout::screenRect() const { return ScreenRectOf(gameObject()); }

Rect Placement::screen() const {
  const glm::vec2 a = ToScreen(local.min);
  const glm::vec2 b = ToScreen(local.max);
  // A negative scale swaps the corners, so they are sorted again.
  return {glm::min(a, b), glm::max(a, b)};
}

Placement CanvasPlacement(const Canvas& canvas) {
  const float scale = canvas.scaleFactor();
  Placement placement;
  // Dividing by the scale gives canvas units: 1920x1080 pixels at scale 1.5 make a 1280x720 area.
  placement.local = {glm::vec2(0.0f), glm::vec2(canvas.screenSize()) / scale};
  placement.scale = glm::vec2(scale);
  placement.canvas = &canvas;
  return placement;
}

Placement ChildPlacement(const Placement& parent, const GameObject& child) {
  const Transform& transform = child.transform();
  const glm::vec2 moved(transform.localPosition());
  const glm::vec2 scale(transform.localScale());
  const Rect& area = parent.local;

  Rect local;
  glm::vec2 pivotPoint;
  if (const RectLayout* layout = child.GetComponent<RectLayout>()) {
    const glm::vec2 low = area.min + area.size() * layout->anchorMin;
    const glm::vec2 high = area.min + area.size() * layout->anchorMax;
    const glm::vec2 size = (high - low) + layout->sizeDelta;
    // In a parent 1000 wide, anchors 0.5, pivot 0.5, position 20 and size 100 put the pivot at 520
    // and the rectangle at 470 to 570.
    pivotPoint = low + (high - low) * layout->pivot + layout->anchoredPosition + moved;
    local = {pivotPoint - size * layout->pivot, pivotPoint + size * (glm::vec2(1.0f) - layout->pivot)};
  } else {
    local = {area.min + moved, area.max + moved};
    pivotPoint = local.center();
  }

  // The child's own coordinates scale about its pivot: x ↦ scale·x + (pivot − scale·pivot).
  Placement placement;
  placement.local = local;
  placement.scale = parent.scale * scale;
  // Continuing that example with child scale 2 under an unscaled parent, the offset is 520 - 1040
  // = -520: the edges map to 420 and 620 while the pivot stays at 520.
  placement.offset = parent.scale * (pivotPoint - scale * pivotPoint) + parent.offset;
  placement.canvas = parent.canvas;
  return placement;
}

std::optional<Placement> PlacementOf(const GameObject& object) {
  // The chain from the object up to the root canvas, then placed from the top down.
  std::vector<const GameObject*> chain;
  const Canvas* root = nullptr;
  std::size_t rootIndex = 0;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>()) {
      // Each canvas found higher up replaces the last, so nested canvases are laid out as ordinary
      // children of the topmost one.
      root = canvas;
      rootIndex = chain.size() - 1;
    }
  }
  if (!root) return std::nullopt;
  Placement placement = CanvasPlacement(*root);
  // The decrement in the condition starts the loop just below the root and ends at the object
  // itself; for the root canvas it does not run.
  for (std::size_t i = rootIndex; i-- > 0;) placement = ChildPlacement(placement, *chain[i]);
  return placement;
}

Rect ScreenRectOf(const GameObject& object) {
  const auto placement = PlacementOf(object);
  return placement ? placement->screen() : Rect{};
}

}  // namespace sr::ui
