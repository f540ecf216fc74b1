#pragma once
// A text label. The renderer lays the characters out inside the rectangle by `alignment`.

#include "platform/ui/graphic.h"

#include <string>

namespace sr::ui {

class Text final : public Graphic {
 public:
  Text();

  // ---- Designer fields ----
  std::string text;
  int fontSize = 14;  ///< Canvas units (scaled with the canvas).
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;   ///< A font resource name; empty: the default font.

  void Draw(const DrawContext& context, DrawList& out) const override;
};

}  // namespace sr::ui
