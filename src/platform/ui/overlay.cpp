/*
 * Converts immediate-mode calls into draw commands appended to the UI system's lists. Both texture
 * calls share one helper that builds the command and returns it for further changes, while labels
 * build their own. Each call looks the UI system up afresh and does nothing when there is no
 * engine or no UI system.
 */
#include "platform/ui/overlay.h"

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace sr::ui {
namespace {

UiSystem* CurrentSystem() { return Engine::HasCurrent() ? Engine::Current().GetSystem<UiSystem>() : nullptr; }

// Flips y: on a screen 1080 high, top 10 and height 50 give y from 1020 to 1070. Taking the min
// and max of the corners keeps the rectangle ordered even if a width or height is negative.
Rect FromTopLeft(const OverlayRect& rect, float screenHeight) {
  const glm::vec2 a(rect.left, screenHeight - rect.top);
  const glm::vec2 b(rect.left + rect.width, screenHeight - rect.top - rect.height);
  return {glm::min(a, b), glm::max(a, b)};
}

DrawCommand* AddTexture(const OverlayRect& rect, std::string_view texture, const glm::vec4& tint, OverlayLayer layer) {
  UiSystem* ui = CurrentSystem();
  if (!ui) return nullptr;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Texture;
  command.rect = FromTopLeft(rect, static_cast<float>(ui->screenSize().y));
  command.color = tint;
  command.texture = texture;
  DrawList& list = layer == OverlayLayer::UnderCanvases ? ui->underlay() : ui->overlay();
  list.push_back(std::move(command));
  // Points into the list itself, so the caller must finish with it before another command is added
  // or the list is cleared.
  return &list.back();
}

}  // namespace

void Overlay::DrawTexture(const OverlayRect& rect, std::string_view texture, const glm::vec4& tint, OverlayLayer layer) {
  AddTexture(rect, texture, tint, layer);
}

void Overlay::DrawTexturePart(const OverlayRect& rect, std::string_view texture, FillMethod method, FillOrigin origin,
                              float amount, const glm::vec4& tint, OverlayLayer layer) {
  DrawCommand* command = AddTexture(rect, texture, tint, layer);
  if (!command) return;
  // The command is already queued; these writes change it in place from a whole picture to a
  // partial one.
  command->filled = true;
  command->fillMethod = method;
  command->fillOrigin = static_cast<int>(origin);
  command->fillAmount = amount;
}

void Overlay::Label(const OverlayRect& rect, std::string_view text, float fontSize, const glm::vec4& color,
                    TextAnchor alignment) {
  UiSystem* ui = CurrentSystem();
  if (!ui) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Text;
  command.rect = FromTopLeft(rect, static_cast<float>(ui->screenSize().y));
  command.color = color;
  command.text = text;
  command.fontSize = fontSize;
  command.alignment = alignment;
  ui->overlay().push_back(std::move(command));
}

}  // namespace sr::ui
