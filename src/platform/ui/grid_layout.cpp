/*
 * Places the active children in two passes: the first counts them to get the row width, the second
 * writes anchors, pivot, size and position into each one's RectLayout. Values set there by hand
 * are overwritten on the next run.
 */
#include "platform/ui/grid_layout.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/rect_layout.h"

#include <algorithm>

namespace sr::ui {

void GridLayout::Arrange() {
  const int perRow = std::max(1, columns);
  Transform& parent = transform();
  int placed = 0;
  for (int i = 0; i < parent.childCount(); ++i) placed += parent.GetChild(i).gameObject().activeSelf() ? 1 : 0;
  // A single short row is centred on the cells it really has; a short last row lines up with the
  // left edge of the full ones.
  const int used = std::min(placed, perRow);
  const float rowWidth = static_cast<float>(used) * cellSize.x + static_cast<float>(std::max(0, used - 1)) * spacing.x;

  int n = 0;
  for (int i = 0; i < parent.childCount(); ++i) {
    GameObject& child = parent.GetChild(i).gameObject();
    if (!child.activeSelf()) continue;
    RectLayout* layout = child.GetComponent<RectLayout>();
    if (!layout) layout = child.AddComponent<RectLayout>();
    const int column = n % perRow;
    const int row = n / perRow;
    ++n;
    layout->anchorMin = layout->anchorMax = {centered ? 0.5f : 0.0f, 1.0f};
    layout->pivot = {0.0f, 1.0f};
    layout->sizeDelta = cellSize;
    const float left = centered ? -rowWidth * 0.5f : 0.0f;
    // With cells of 220x150, spacing 24 and 4 centred columns, a full row is 952 wide, so n = 5
    // lands at x = -476 + 244 = -232, y = -174.
    layout->anchoredPosition = {left + static_cast<float>(column) * (cellSize.x + spacing.x) + offset.x,
                                -static_cast<float>(row) * (cellSize.y + spacing.y) + offset.y};
  }
}

SR_COMPONENT(GridLayout, Component) {
  type.Field("cellSize", &GridLayout::cellSize)
      .Field("spacing", &GridLayout::spacing)
      .Field("columns", &GridLayout::columns)
      .Field("centered", &GridLayout::centered)
      .Field("offset", &GridLayout::offset);
}

}  // namespace sr::ui
