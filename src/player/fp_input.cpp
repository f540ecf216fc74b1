/*
 * Turns keys, mouse, pad and touch controls into requests on the player's event hub. Start looks
 * up the axes and buttons once, and each Input method then merges the touch control with its key
 * or pad counterpart and asks an activity to start or stop. The `zoom` and `croush` flags carry
 * toggles from one pass to the next, so methods that end such a state must clear its flag too.
 * Look input and recoil are worked out here as well, from the player's settings and the autofire
 * option.
 */
#include "player/fp_input.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_camera.h"
#include "platform/input/input_system.h"
#include "player/look_steering.h"
#include "player/player_settings.h"
#include "player/touchpad_simulation.h"

namespace sr::player {

using touch::TouchControls;

void FPInput::Start() {
  PlayerInput::Start();
  input::Input* in = Input();
  // Without an input system the ids stay unset and the camera keeps its own field of view
  // preference.
  if (!in) return;
  horizontal_ = in->FindAxis("Horizontal");
  vertical_ = in->FindAxis("Vertical");
  mouseX_ = in->FindAxis("Mouse X");
  mouseY_ = in->FindAxis("Mouse Y");
  leftTrigger_ = in->FindAxis("LeftTrigger");
  fire_ = in->FindButton("Fire1");
  run_ = in->FindButton("Run");
  jump_ = in->FindButton("Jump");
  reload_ = in->FindButton("Reload");
  interact_ = in->FindButton("Interact");
  crouch_ = in->FindButton("Crouch");
  thirdPerson_ = in->FindButton("Toggle3rdPerson");
  if (auto* camera = gameObject().GetComponentInChildren<fps::PlayerCamera>(true)) {
    camera->fieldOfViewPreference = PlayerSettings::Current().fieldOfView;
  }
}

bool FPInput::Autofire() const {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->gss && gm->gss->autofire;
}

float FPInput::TouchSensitivity() const {
  const GameManager* gm = GameManager::Instance();
  // Zero without a game manager or its settings, which makes LookInput ignore the touchpad axes.
  return gm && gm->gss ? gm->gss->sensitivity : 0.0f;
}

float FPInput::MouseFactor() const { return PlayerSettings::Current().mouseSensitivity; }

void FPInput::InputPass() {
  // Each pass keeps a fifth of the recoil, so 1 falls to 0.2 and then 0.04, before the base class
  // runs its pass.
  if (xRec != 0) xRec *= 0.2f;
  if (yRec != 0) yRec *= 0.2f;
  PlayerInput::InputPass();
}

void FPInput::InputInteract() {
  if (TouchControls::ButtonDown(touch_.interact, "Interact") || Held(interact_)) {
    hub()->Interact.TryStart();
  } else {
    hub()->Interact.TryStop();
  }
}

void FPInput::InputMove() {
  glm::vec2 move(TouchControls::Axis(touch_.joystick, "Joystick0", "Horizontal") + Raw(horizontal_),
                 TouchControls::Axis(touch_.joystick, "Joystick0", "Vertical") + Raw(vertical_));
  // Keeps diagonals no faster than straight moves: (1, 1) becomes about (0.71, 0.71). Shorter
  // vectors stay as they are, so a half-pushed stick still moves slowly, and zero is never
  // normalized.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  hub()->InputMoveVector.Set(move);
  hub()->InputClimbVector.Set(move.y);
}

void FPInput::InputRun() {
  if (TouchControls::Button(touch_.run, "Run") || Held(run_)) {
    hub()->Run.TryStart();
    // Running replaces the move vector with full forward, sideways input included, so it holds
    // only if InputMove does not write the vector afterwards.
    hub()->InputMoveVector.Set(glm::vec2(0.0f, 1.0f));
  } else {
    hub()->Run.TryStop();
  }
}

void FPInput::InputJump() {
  if (TouchControls::Button(touch_.jump, "Jump") || HeldOrPressed(jump_)) {
    hub()->Jump.TryStart();
  } else {
    hub()->Jump.TryStop();
  }
}

void FPInput::InputCrouch() {
  // A tap toggles; a press held longer is hold-to-crouch, and letting go stands up.
  if (Held(crouch_)) {
    crouchHeld_ += time().unscaledDeltaTime;
  } else if (crouchHeld_ > 0) {
    const bool longHold = crouchHeld_ >= kHoldToCrouch;
    crouchHeld_ = 0;
    // Only a press that began the crouch can end it here. A press that asked to stand has already
    // cleared `croush`, so its release changes nothing, however long it was held.
    if (longHold && croush) {
      croush = false;
      standPending_ = true;
    }
  }
  if (Pressed(crouch_)) {
    crouchHeld_ = 0;
    const bool wasOn = croush;
    croush = !croush;
    if (wasOn) {
      standPending_ = true;
    } else {
      // Drops a stand still waiting for head room, or the retry below would undo the new crouch.
      standPending_ = false;
      hub()->Crouch.TryStart();
    }
  }
  // Standing up waits for head room: asked again every frame until it happens.
  if (standPending_) {
    hub()->Crouch.TryStop();
    if (!hub()->Crouch.Active()) standPending_ = false;
  }
}

void FPInput::InputAttack() {
  const bool touchFire = TouchControls::Button(touch_.attack, "Attack") || TouchControls::Button(touch_.attack2, "Attack2");
  // The mouse and the pad's trigger are a deliberate pull: they fire even with autofire on.
  const bool manualFire = HeldOrPressed(fire_);
  // With autofire on, the touch buttons alone do not fire; CrosshairCustom starts the attack when
  // the view is on an enemy.
  if (manualFire || (touchFire && !Autofire())) {
    hub()->Attack.TryStart();
  } else {
    hub()->Attack.TryStop();
  }
}

void FPInput::InputReload() {
  if (TouchControls::ButtonDown(touch_.reload, "Reload") || Held(reload_)) {
    if (zoom) {
      // Cleared along with the stop, because InputCamera asks for zoom again on each pass while
      // the flag is set.
      zoom = false;
      hub()->Zoom.TryStop();
    }
    hub()->Reload.TryStart();
  }
}

void FPInput::InputCamera() {
  // The trigger zooms only while held and leaves `zoom` alone, so letting go returns to whatever
  // the touch button last chose.
  if (Raw(leftTrigger_) > 0.5f) {
    hub()->Zoom.TryStart();
  } else if (TouchControls::ButtonDown(touch_.zoom, "Zoom")) {
    if (zoom) {
      hub()->Zoom.TryStop();
      zoom = false;
    } else {
      hub()->Zoom.TryStart();
      zoom = true;
    }
  } else if (zoom) {
    hub()->Zoom.TryStart();
  } else {
    hub()->Zoom.TryStop();
  }
  if (Pressed(thirdPerson_)) hub()->ToggleThirdPerson.Send();
}

glm::vec2 FPInput::PointerLook() {
  // Played by touch on the desktop, the mouse is a finger while its button is down: its motion
  // then drags an on-screen control and must not turn the view as well.
  const input::Input* in = Input();
  if (in && in->TouchMode() && in->TouchCount() > 0) return glm::vec2(0.0f);
  return {Raw(mouseX_), Raw(mouseY_)};
}

glm::vec2 FPInput::GetMouseLookRaw() {
  const glm::vec2 pad(TouchControls::Axis(touch_.touchpad, "Touchpad0", "Mouse X"),
                      TouchControls::Axis(touch_.touchpad, "Touchpad0", "Mouse Y"));
  LookSteering::touchpad = pad;
  return pad + PointerLook();
}

glm::vec2 FPInput::LookInput() {
  const float sensitivity = TouchSensitivity();
  const float mouse = MouseFactor();
  // Inversion applies to the mouse's vertical motion only: with a factor of 1.5, a motion of 2
  // gives -3, while touch keeps its sign.
  const float invert = PlayerSettings::Current().invertY ? -1.0f : 1.0f;
  const glm::vec2 pointer = PointerLook();
  return {TouchpadSimulation::MouseX + pointer.x * mouse +
              TouchControls::Axis(touch_.touchpad, "Touchpad0", "Mouse X") * sensitivity,
          TouchpadSimulation::MouseY + pointer.y * mouse * invert +
              TouchControls::Axis(touch_.touchpad, "Touchpad0", "Mouse Y") * sensitivity};
}

void FPInput::RecoilFire(float x, float y) {
  // Autofire halves the divisor and so doubles the kick: for x = 6 the sideways range is -2 to 2
  // instead of -1 to 1. The vertical part starts at zero, so a positive y never kicks the other
  // way.
  const float d = Autofire() ? 3.0f : 6.0f;
  x /= d;
  y /= d;
  xRec = Random::Global().Range(-x, x);
  yRec = Random::Global().Range(0.0f, y);
  PlayerInput::RecoilFire(xRec, yRec);
}

SR_COMPONENT(FPInput, fps::PlayerInput) {
  type.Field("zoom", &FPInput::zoom).Field("croush", &FPInput::croush);
}

}  // namespace sr::player
