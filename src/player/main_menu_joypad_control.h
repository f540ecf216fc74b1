#pragma once
// MainMenuJoypadControl: a pad's (or the keyboard's) Cancel closes the main menu's sub-menus
// and puts the selection back on the new-game button, so the menu stays navigable by pad.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/ui/selectable.h"

#include <vector>

namespace sr::player {

class MainMenuJoypadControl final : public Component {
 public:
  std::vector<Ref<GameObject>> Menus;
  Ref<ui::Selectable> newGameButton;

  void Start() override;
  void Update() override;

 private:
  input::ButtonId cancel_;
};

}  // namespace sr::player
