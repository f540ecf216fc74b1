#pragma once
// Immediate-mode drawing for components that paint the screen in OnGUI, every frame: each call
// adds to this frame's overlay draw list of the current engine's UI system, which the renderer
// draws on top of the canvases. The list is cleared at the start of every frame, so whatever
// is not painted again disappears. Without a UI system the calls draw nothing.
//
// Rectangles here follow immediate-mode GUI habits: pixels from the top-left corner of the
// screen, y down (the draw list itself is bottom-left, y up, like everything else).

#include "platform/ui/draw_list.h"

#include <glm/glm.hpp>

#include <string_view>

namespace sr::ui {

// Where a paint goes: over the canvases (the HUD), or under them, over the 3D view only.
enum class OverlayLayer { OverCanvases, UnderCanvases };

struct OverlayRect {
  float left = 0.0f;    ///< Pixels from the screen's left edge.
  float top = 0.0f;     ///< Pixels from the screen's top edge.
  float width = 0.0f;   ///< Pixels.
  float height = 0.0f;  ///< Pixels.
};

class Overlay {
 public:
  // The texture (a resource name) stretched over `rect`, multiplied by `tint` (RGBA).
  static void DrawTexture(const OverlayRect& rect, std::string_view texture, const glm::vec4& tint = glm::vec4(1.0f),
                          OverlayLayer layer = OverlayLayer::OverCanvases);
  // Only the part `amount` (0..1) of that picture from `origin`, the texture cut to match: what
  // lies outside it is neither sampled nor blended.
  static void DrawTexturePart(const OverlayRect& rect, std::string_view texture, FillMethod method, FillOrigin origin,
                              float amount, const glm::vec4& tint = glm::vec4(1.0f),
                              OverlayLayer layer = OverlayLayer::OverCanvases);
  static void Label(const OverlayRect& rect, std::string_view text, float fontSize = 14.0f,
                    const glm::vec4& color = glm::vec4(1.0f), TextAnchor alignment = TextAnchor::UpperLeft);
};

}  // namespace sr::ui
