#pragma once
// A picture in a rectangle: a sprite (a texture resource name the renderer resolves) tinted by
// `color`, optionally filled only in part, as progress bars and gauges are.

#include "platform/ui/graphic.h"
#include "platform/ui/ui_fields.h"

#include <string>

namespace sr::ui {

enum class ImageType { Simple, Filled };

class Image final : public Graphic {
 public:
  Image();

  // ---- Designer fields ----
  std::string sprite;  ///< Texture resource name; empty draws a plain rectangle of `color`.
  ImageType imageType = ImageType::Simple;  ///< Only Filled images show `fillAmount`. ("type" names the component in data.)
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  ///< See FillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
  bool fillClockwise = true;

  float fillAmount() const;                    ///< [0, 1]
  void set_fillAmount(float amount);           ///< Clamped to [0, 1].
  // Pointers hit only where the sprite's alpha is at least this; 0 hits the whole rectangle.
  // The sprite's pixels come from the UI system's alpha sampler.
  float alphaHitTestMinimumThreshold() const;  ///< [0, 1]
  void set_alphaHitTestMinimumThreshold(float threshold);  ///< Clamped to [0, 1].

  bool HitTest(const Rect& rect, glm::vec2 point, const UiSystem& system) const override;
  void Draw(const DrawContext& context, DrawList& out) const override;

 private:
  friend struct UiFields<Image>;
  float fillAmount_ = 1.0f;
  float alphaHitThreshold_ = 0.0f;
};

}  // namespace sr::ui
