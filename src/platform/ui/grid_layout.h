#pragma once
// Lays the active children of its object out in a grid of equal cells, row by row from the
// top, as level-select screens and inventories need. Each child gets a RectLayout pinned to
// the top edge of the parent (added when missing) with the cell's size; children without
// one, or switched off, take no cell. The grid is centred horizontally in the parent, or
// starts at its left edge. Runs every frame after Update, so children added or switched on or
// off are placed before the frame is drawn.
//
//   - type: GridLayout
//     cellSize: [220, 150]   # canvas units
//     spacing: [24, 24]
//     columns: 4

#include "platform/engine/component.h"

#include <glm/glm.hpp>

namespace sr::ui {

class GridLayout final : public Component {
 public:
  // ---- Designer fields ----
  glm::vec2 cellSize{100.0f, 100.0f};  ///< Canvas units. [Limit: > 0]
  glm::vec2 spacing{0.0f, 0.0f};       ///< Canvas units between cells.
  int columns = 4;                     ///< Cells per row. [Limit: >= 1]
  bool centered = true;                ///< Off: rows start at the parent's left edge.
  glm::vec2 offset{0.0f, 0.0f};        ///< Canvas units from the top edge (x right, y up).

  // Places the children now.
  void Arrange();
  void LateUpdate() override { Arrange(); }
};

}  // namespace sr::ui
