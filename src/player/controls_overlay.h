#pragma once
// ControlsOverlay: the controls list over the game, opened and closed by the "Controls" button
// (Tab or F1). The game pauses while it shows, as the pause menu does: the list may be used to
// rebind, and the mouse is free to click it. Esc also closes it (unless a rebinding waits for
// its key, which Esc cancels instead). It does not open over the pause menu or another pause.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"

namespace sr::player {

class ControlsOverlay final : public Component {
 public:
  // ---- Designer fields ----
  Ref<GameObject> panel;  ///< The overlay, holding a ControlsList.

  bool open() const { return open_; }
  void Open();
  void Close();
  void Toggle();

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  input::ButtonId controls_;
  bool open_ = false;
};

}  // namespace sr::player
