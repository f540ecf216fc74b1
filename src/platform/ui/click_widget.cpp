/*
 * Finds a widget by path and sends a scripted pointer down and up at its centre through the UI
 * system.
 */
#include "platform/ui/click_widget.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"

namespace sr::ui {

WidgetClick ClickWidget(Engine& engine, std::string_view path) {
  UiSystem* ui = engine.GetSystem<UiSystem>();
  if (!ui) {
    log::Error("ClickWidget: no UI system to click '{}' with", path);
    return {};
  }
  GameObject* widget = engine.Find(path);
  if (!widget) {
    log::Error("ClickWidget: no active object at '{}'", path);
    return {};
  }
  WidgetClick click;
  // Set before the click, so found with a null clicked means the widget exists but no click
  // handler ran.
  click.found = true;
  click.position = ScreenRectOf(*widget).center();
  ui->PointerDown(UiSystem::kScriptPointer, click.position);
  click.clicked = ui->PointerUp(UiSystem::kScriptPointer, click.position);
  return click;
}

}  // namespace sr::ui
