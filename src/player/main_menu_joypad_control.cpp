/*
 * While Cancel is held, closes the listed menus and moves the selection to the new-game button, so
 * that a pad has a starting point again.
 */
#include "player/main_menu_joypad_control.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"

namespace sr::player {

void MainMenuJoypadControl::Start() {
  if (const input::Input* in = input::InputSystem::Of(engine())) cancel_ = in->FindButton("Cancel");
}

void MainMenuJoypadControl::Update() {
  const input::Input* in = input::InputSystem::Of(engine());
  // Tests the held state, so the closing and selecting repeat each frame until release.
  if (!in || !cancel_ || !in->GetButton(cancel_)) return;
  for (const Ref<GameObject>& menu : Menus) {
    if (menu) menu->SetActive(false);
  }
  if (auto* ui = engine().GetSystem<ui::UiSystem>(); ui && newGameButton) ui->SetSelected(newGameButton.get());
}

SR_COMPONENT(MainMenuJoypadControl, Component) {
  type.Field("Menus", &MainMenuJoypadControl::Menus).Field("newGameButton", &MainMenuJoypadControl::newGameButton);
}

}  // namespace sr::player
