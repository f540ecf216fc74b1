#pragma once
// DeviceHint: a text that names the controls of the device the player is using. It follows the
// HUD's idea of the device (the InGameMenu on the object tagged "MainUI"), so a hint and the
// HUD's control line always agree; without a HUD it goes by the input's touch mode.
//
//   - type: DeviceHint
//     text: {object: Hint/Body, component: Text}
//     keys: "Press W A S D to walk"
//     pad: "Push the left stick to walk"
//     touch: "Drag on the left half of the screen to walk"

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "player/in_game_menu.h"

#include <string>

namespace sr::player {

class DeviceHint final : public Component {
 public:
  // ---- Designer fields ----
  Ref<ui::Text> text;  ///< Where the hint shows; this object's own Text when left empty.
  std::string keys;    ///< For keyboard and mouse.
  std::string pad;     ///< For a game pad; the keyboard text when empty.
  std::string touch;   ///< For touch.

  // The text for `device`.
  const std::string& For(InputDevice device) const;

  void OnEnable() override;
  void Update() override;

 private:
  InputDevice Device() const;

  mutable Ref<InGameMenu> hud_;
};

}  // namespace sr::player
