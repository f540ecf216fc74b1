#pragma once
// The base of everything a canvas draws (images, text). A graphic is what pointers hit: the
// topmost enabled graphic under the pointer with `raycastTarget` on, outside any group that
// blocks raycasts, receives the pointer (its object and then its parents handle the event).

#include "platform/engine/component.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"

#include <glm/glm.hpp>

namespace sr::ui {

class UiSystem;

// What drawing a graphic needs from the layout.
struct DrawContext {
  Rect rect;                ///< The graphic's rectangle on the screen, pixels.
  float alpha = 1.0f;       ///< Opacity of the groups above it.
  glm::vec4 tint{1.0f};     ///< The state colour of the selectable that targets it.
  float scaleFactor = 1.0f; ///< Pixels per canvas unit (font sizes are in canvas units).
};

class Graphic : public Component {
 public:
  ~Graphic() override;

  // ---- Designer fields ----
  glm::vec4 color{1.0f};      ///< RGBA.
  bool raycastTarget = true;  ///< Off: pointers pass through to what lies below.

  // Whether a pointer at `point` (inside `rect`, screen pixels) hits this graphic.
  virtual bool HitTest(const Rect& rect, glm::vec2 point, const UiSystem& system) const;
  virtual void Draw(const DrawContext& context, DrawList& out) const = 0;

 protected:
  Graphic();
};

}  // namespace sr::ui
