#pragma once
// FPInput: the player's input pass as this game plays it, on touch controls (read by control
// name) and on the desktop's keys, mouse and game pad at once.
//
//   interact  "Interact" tapped on screen, or the Interact binding held
//   move      "Joystick0" plus the Horizontal/Vertical axes (no faster on a diagonal)
//   run       "Run" on screen or the Run binding held: straight ahead, whatever the stick says
//   jump      "Jump" on screen or the Jump binding
//   crouch    a tap of the Crouch binding toggles crouching; held longer, letting go stands up
//   attack    "Attack"/"Attack2" on screen (ignored while autofire is on: the crosshair fires),
//             or the Fire1 binding
//   reload    "Reload" tapped, or the Reload binding; a toggled zoom ends first
//   zoom      held while the LeftTrigger axis passes half-way (pad trigger, right mouse button),
//             else "Zoom" on screen toggles it
// Look adds the right-half drag look (TouchpadSimulation) and the "Touchpad0" pad, both scaled
// by the touch sensitivity, to the mouse and right stick, which the mouse sensitivity and
// invert-Y settings scale.

#include "platform/fps/player_input.h"
#include "platform/touch/touch_control.h"

namespace sr::player {

class FPInput final : public fps::PlayerInput {
 public:
  bool zoom = false;
  bool croush = false;
  float xRec = 0;
  float yRec = 0;

  glm::vec2 GetMouseLookRaw() override;
  glm::vec2 LookInput() override;
  void RecoilFire(float x, float y) override;

  void Start() override;

 protected:
  void InputPass() override;
  void InputInteract() override;
  void InputMove() override;
  void InputRun() override;
  void InputJump() override;
  void InputCrouch() override;
  void InputAttack() override;
  void InputReload() override;
  void InputCamera() override;

 private:
  glm::vec2 PointerLook();   ///< The mouse and right-stick look axes, unless the mouse is a finger.
  float MouseFactor() const;  ///< The mouse sensitivity setting, signed for invert-Y on y.
  bool Autofire() const;
  float TouchSensitivity() const;

  struct Controls {
    Ref<touch::TouchControl> touchpad, joystick, attack, attack2, run, jump, zoom, reload, interact;
  };
  Controls touch_;
  static constexpr float kHoldToCrouch = 0.35f;  ///< Real seconds; a longer press stands up on release.
  float crouchHeld_ = 0;
  bool standPending_ = false;  ///< Asked to stand; retried until there is room.
  input::AxisId horizontal_, vertical_, mouseX_, mouseY_, leftTrigger_;
  input::ButtonId fire_, run_, jump_, reload_, interact_, crouch_, thirdPerson_;
};

}  // namespace sr::player
