#pragma once
// InteractionPrompt: the HUD's interaction prompt, as GameManager forwards the player
// framework's prompt calls to it. The in-level HUD derives from it
// (SR_COMPONENT(InGameMenu, InteractionPrompt)); the level start stores it in
// GameManager::inGameMenu.

#include <string>

#include "platform/engine/component.h"

namespace sr {

class InteractionPrompt : public Component {
 public:
  ~InteractionPrompt() override = 0;

  // The crosshair rests on an interactable: show `interactText` with `icon` (a texture name).
  virtual void TurnOnInteract(const std::string& interactText, const std::string& icon) = 0;
  // It no longer does: hide the prompt.
  virtual void TurnOffInteract() = 0;
};

}  // namespace sr
