/*
 * Ties a menu's active time to a navigation scope: enabling pushes it, disabling pops it, and
 * updates in between retry the first selection until it succeeds.
 */
#include "platform/ui/menu_selection.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/ui_system.h"

namespace sr::ui {

void MenuSelection::OnEnable() {
  UiSystem* ui = engine().GetSystem<UiSystem>();
  if (!ui) return;
  ui->PushNavigationScope(gameObject(), firstSelected.get());
  // Chosen at the next update: the widgets below are not all enabled yet while this one is.
  pending_ = true;
}

void MenuSelection::OnDisable() {
  pending_ = false;
  UiSystem* ui = engine().GetSystem<UiSystem>();
  if (!ui) return;
  ui->PopNavigationScope(gameObject());
  // Only a selection inside this menu is cleared; one that lies elsewhere is kept.
  if (const Selectable* s = ui->selected(); s && s->transform().IsChildOf(transform())) ui->SetSelected(nullptr);
}

void MenuSelection::Update() {
  if (!pending_) return;
  UiSystem* ui = engine().GetSystem<UiSystem>();
  // While another scope is current the request stays pending, so this menu does not take the
  // selection from it.
  if (!ui || ui->navigationScope() != &gameObject()) return;
  pending_ = !ui->SelectFirst();
}

SR_COMPONENT(MenuSelection, Component) { type.Field("firstSelected", &MenuSelection::firstSelected); }

}  // namespace sr::ui
