#pragma once
// The pause menu's switches for the two crosshair options. Each sits on a toggle widget and
// writes the game manager's settings; neither saves (the next save of the game does).
//   AimAssistToggle   shows the aim-assist option; it can be changed only when autofire was
//                     off as the menu was made (it is not refreshed afterwards).
//   AutofireCheckbox  shows the autofire option; it can be changed only while aim assist is
//                     off, and is refreshed after every change it makes.
// A change is passed on at once to the crosshair named by `simpleCrosshair`, or when none is
// named to the local player's, so it acts in the running level.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr::ui {
class Toggle;
}

namespace sr::player {

class SimpleCrosshair;

class AimAssistToggle final : public Component {
 public:
  Ref<SimpleCrosshair> simpleCrosshair;

  void UpdateUI();
  void SetAimAssist(bool value);
  void Awake() override { UpdateUI(); }
};

class AutofireCheckbox final : public Component {
 public:
  Ref<SimpleCrosshair> simpleCrosshair;

  void UpdateUI();
  void SetAutoFire(bool value);
  void Awake() override { UpdateUI(); }
};

}  // namespace sr::player
