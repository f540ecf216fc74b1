#pragma once
// What the UI asks the renderer to draw: textured (or plain) rectangles and text, in order,
// back to front. The UI system rebuilds its list each frame after the overlay paint; the overlay
// keeps its own list, drawn on top of the UI.

#include "platform/ui/rect.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace sr::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right,
// Top, Left (the angle the filled sector starts from).
enum class FillOrigin { Left = 0, Bottom = 0, Right = 1, Top = 2, RadialLeft = 3 };

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct DrawCommand {
  enum class Kind { Texture, Text };
  Kind kind = Kind::Texture;
  Rect rect;                  ///< Screen pixels, origin bottom-left, y up.
  glm::vec4 color{1.0f};      ///< RGBA tint (texture) or text colour, group opacity applied.

  // Texture: a texture resource name; empty draws a plain rectangle of `color`.
  std::string texture;
  // Only the part `fillAmount` (0..1) of the rectangle is drawn, as `fillMethod` describes.
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;  ///< Radial fills.
  float fillAmount = 1.0f;

  // Text.
  std::string text;
  float fontSize = 14.0f;  ///< Pixels.
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;        ///< A font resource name; empty: the default font.
};

using DrawList = std::vector<DrawCommand>;

}  // namespace sr::ui
