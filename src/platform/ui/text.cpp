/*
 * Registers a text component with its designer fields and, when drawn, turns it into a single text
 * command for the renderer.
 */
#include "platform/ui/text.h"

#include "platform/engine/registry.h"

namespace sr::ui {

SR_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
        {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});

SR_COMPONENT(Text, Graphic) {
  type.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize).Range(1, 512)  // pixels at the reference resolution
      .Field("alignment", &Text::alignment)
      .Field("font", &Text::font);
}

Text::Text() { color = {0.2f, 0.2f, 0.2f, 1.0f}; }

void Text::Draw(const DrawContext& context, DrawList& out) const {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Text;
  command.rect = context.rect;
  command.color = color * context.tint;
  // The group's fade multiplies the alpha left after tinting, so a half-transparent label in a
  // half-faded group is drawn at a quarter, given an opaque tint.
  command.color.a *= context.alpha;
  command.text = text;
  command.fontSize = static_cast<float>(fontSize) * context.scaleFactor;
  command.alignment = alignment;
  command.font = font;
  out.push_back(std::move(command));
}

}  // namespace sr::ui
