#pragma once
// The root of a screen-space UI: widgets below it are laid out in canvas units, designed for
// `referenceResolution` and scaled to the screen, so a layout made for 1280 × 720 keeps its
// proportions on any phone.
//
// A canvas inside another canvas is laid out as an ordinary rectangle of its parent and draws
// in its parent's order; only root canvases (those with no canvas above them) are ordered by
// `sortOrder`.

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

#include <glm/glm.hpp>

namespace sr::ui {

inline constexpr glm::ivec2 kDefaultScreenSize{1280, 720};

class Canvas final : public Component {
 public:
  Canvas();
  ~Canvas() override;

  // ---- Designer fields ----
  glm::vec2 referenceResolution{1280.0f, 720.0f};  ///< Canvas units the layout is designed in. [Limit: > 0]
  // How the scale follows the screen: 0 by the ratio of widths, 1 by the ratio of heights,
  // between them a blend of the two (in log space, so 0.5 treats wide and tall screens alike).
  float matchWidthOrHeight = 0.5f;  ///< [Limit: 0..1]
  int sortOrder = 0;                ///< Root canvases draw from low to high; the highest is on top.

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The screen the canvas fills, in pixels (the UI system's, or 1280 × 720 without one).
  glm::ivec2 screenSize() const;
  // The whole canvas on the screen: (0, 0) to the screen size, in pixels.
  Rect screenRect() const;
  // Whether no canvas sits above this one.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr::ui
